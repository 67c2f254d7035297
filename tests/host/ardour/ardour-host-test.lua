-- Runs the built VORLAN.vst3 in Ardour itself (ardour7-lua, dummy backend; the caller gives
-- it a private home and scans the bundle first): one session, a track per case, each with
-- the test voice at its head and the plug-in after it, every track bounced with its
-- processing (as Ardour's "Bounce with processing" does: Ardour takes off the latency the
-- plug-in reports). The bounces are compared with the dry tracks': level on each side,
-- and the lag by cross-correlation (0 when the reported latency is the real delay). Then a
-- learned controller from a MIDI region on a MIDI track.
--
-- Prints one line per case ("case <name> in <n> out <n> latency <n> left <dB> right <dB>
-- lag <samples> ...") and "RESULT ok" or "RESULT FAILED"; run-ardour-host-test.sh starts it.

local session_dir = assert (os.getenv ("VORLAN_ARDOUR_SESSION"), "VORLAN_ARDOUR_SESSION not set")
local studio = os.getenv ("VORLAN_ARDOUR_STUDIO") == "1"
local rate = 48000
local length = 3 * rate
local failures = 0

local function say (text) io.stdout:write (text .. "\n"); io.stdout:flush () end
local function check (ok, what)
	if not ok then failures = failures + 1; say ("FAILED: " .. what) end
end

-- A period of 1024 samples. With the dummy backend's default period, Ardour 7.3 corrupts its
-- own heap once a processor's latency grows past the period at run time (seen with one of
-- Ardour's own Lua processors too); 1024 covers every latency the plug-in reports.
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_buffer_size (1024)
local s = create_session (session_dir, "vorlan-host-test", rate)
assert (s, "no session")

local function new_track (name, inputs, strict)
	Session:new_audio_track (inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	-- By name: the list new_audio_track returns goes away with its elements.
	local track = Session:route_by_name (name):to_track ()
	assert (not track:isnil (), "no track " .. name)
	if strict ~= nil then track:set_strict_io (strict) end
	return track
end

local function add_vorlan (track)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, "VORLAN", ARDOUR.PluginType.VST3, "")
	assert (not plugin:isnil (), "VORLAN not found: was the bundle scanned?")
	assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "cannot add VORLAN")
	return plugin
end

-- A plug-in parameter by its name (plain values are the normalised 0..1 of the plug-in).
local function set_param (plugin, label, value)
	local p = plugin:to_insert ():plugin (0)
	for i = 0, p:parameter_count () - 1 do
		if p:parameter_label (i) == label then
			assert (ARDOUR.LuaAPI.set_processor_param (plugin, i, value), "cannot set " .. label)
			return
		end
	end
	error ("no parameter " .. label)
end

local function switch_off (plugin, labels)
	for _, label in ipairs (labels) do set_param (plugin, label, 0) end
end

-- Case name -> { track, plugin, dry reference name, expectations }.
local cases = {}
local order = {}
local function add_case (name, c)
	cases[name] = c
	order[#order + 1] = name
end

-- Ardour rebuilds its process graph on the engine's thread after tracks or processors
-- change; a bounce from this thread meanwhile can crash it. Wait for that first.
local function settle ()
	sleep (0.3)
	ARDOUR.LuaAPI.wait_for_process_callback (16, 3000)
end

local function bounce (track)
	settle ()
	local itt = ARDOUR.InterThreadInfo ()
	local region = track:bounce_range (0, length, itt, track:main_outs (), false, "")
	assert (not region:isnil (), "bounce failed")
	return region:to_audioregion ()
end

-- The voice, made once on a stereo and a mono track and bounced into regions: every other
-- track plays one of these from its playlist, as a recorded voice plays.
local voice = {}
for _, inputs in ipairs ({ 1, 2 }) do
	local maker = new_track ("voice " .. inputs, inputs)
	local generator = ARDOUR.LuaAPI.new_luaproc (Session, "VORLAN Test Voice")
	assert (not generator:isnil (), "the test voice script is not installed")
	assert (maker:add_processor_by_index (generator, 0, nil, true) == 0, "cannot add the test voice")
	voice[inputs] = bounce (maker)
end

local function new_voice_track (name, inputs, strict)
	local track = new_track (name, inputs, strict)
	track:playlist ():add_region (voice[inputs], Temporal.timepos_t (0), 1, false)
	return track
end

-- The references: the voice alone, on a stereo and a mono track.
local dry_stereo = new_voice_track ("dry stereo", 2)
local dry_mono = new_voice_track ("dry mono", 1)

local function vorlan_case (name, inputs, strict, setup, expect)
	local track = new_voice_track (name, inputs, strict)
	local plugin = add_vorlan (track)
	-- The effects that smear the voice in time (pitch correction, echoes, reverb, motion,
	-- power) off, so that the lag says where the voice is; the control and character
	-- modules, which make the latency, stay as they are.
	switch_off (plugin, { "Tavro Active", "Atmosphere Active", "Motion Active", "Power Active" })
	if setup then setup (track, plugin) end
	expect.track = track
	expect.plugin = plugin
	add_case (name, expect)
end

local function ai_mode (track, plugin) set_param (plugin, "Control Gate Mode", 1) end

if not studio then
	vorlan_case ("stereo", 2, nil, nil, {})
	-- Mono tracks: as Ardour makes them (strict I/O), with the insert's output set to two
	-- channels, and with strict I/O off.
	vorlan_case ("mono default", 1, nil, nil, { like = "stereo" })
	vorlan_case ("mono 1 in 2 out", 1, nil, function (track, plugin)
		assert (track:customize_plugin_insert (plugin, 1, ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 1)), "cannot set 1 in / 2 out")
	end, { like = "stereo", outputs = 2 })
	vorlan_case ("mono strict I/O off", 1, false, nil, { like = "stereo" })
	-- A mono insert (one output pin; Ardour's panner spreads it over both sides after the
	-- bounce's end point).
	vorlan_case ("mono 1 in 1 out", 1, nil, function (track, plugin)
		assert (track:customize_plugin_insert (plugin, 1, ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 1),
		                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 1)), "cannot set 1 in / 1 out")
	end, { like = "stereo", outputs = 1 })
	-- Latency: AI mode (the denoiser's frame), and with the modules switched off.
	vorlan_case ("AI mode", 2, nil, ai_mode, { latency = 483 })
	vorlan_case ("AI mode, control off", 2, nil, function (track, plugin)
		ai_mode (track, plugin); set_param (plugin, "Control Active", 0)
	end, { latency = 483 })
	vorlan_case ("character off", 2, nil, function (track, plugin) set_param (plugin, "Character Active", 0) end, { latency = 3 })
	-- Bypass (Ardour's bypass switches the plug-in's own bypass parameter).
	vorlan_case ("bypassed", 2, nil, function (track, plugin) plugin:to_insert ():enable (false) end,
	             { latency = 3, bypassed = true })
	vorlan_case ("bypassed, AI mode", 2, nil, function (track, plugin)
		ai_mode (track, plugin); plugin:to_insert ():enable (false)
	end, { latency = 483, bypassed = true })
else
	vorlan_case ("studio", 2, nil, nil, { latency = 514 })
	vorlan_case ("studio, AI mode", 2, nil, ai_mode, { latency = 994 })
	vorlan_case ("bypassed, studio, AI mode", 2, nil, function (track, plugin)
		ai_mode (track, plugin); plugin:to_insert ():enable (false)
	end, { latency = 994, bypassed = true })
end

-- Let the parameter changes reach the plug-ins (they travel with the next process calls).
ARDOUR.LuaAPI.wait_for_process_callback (8, 2000)

-- The bounced channels as Lua tables.
local function read_channels (region)
	local channels = {}
	local readable = region:to_readable ()
	local memory = ARDOUR.DSP.DspShm (length)
	for c = 0, region:n_channels () - 1 do
		local got = readable:read (memory:to_float (0), 0, length, c)
		local a = memory:to_float (0):array ()
		local t = {}
		for i = 1, length do t[i] = i <= got and a[i] or 0 end
		channels[c + 1] = t
	end
	return channels
end

local function rms_db (x, from, to)
	local sum = 0
	for i = from, to do sum = sum + x[i] * x[i] end
	return 10 * math.log (sum / (to - from + 1) + 1e-30, 10)
end

-- The lag (in samples, -max..max, to a fraction of a sample) where b best matches a, over
-- a second of the voice.
local function lag_of (a, b, max)
	local from, to = math.floor (0.5 * rate), math.floor (1.5 * rate)
	local function correlation (lag, step)
		local sum = 0
		for i = from, to, step do sum = sum + a[i] * b[i + lag] end
		return sum
	end
	local best, best_lag = -math.huge, 0
	for lag = -max, max do
		local c = correlation (lag, 2)
		if c > best then best, best_lag = c, lag end
	end
	-- A parabola through the peak and its neighbours gives the fraction.
	local l, c, r = correlation (best_lag - 1, 1), correlation (best_lag, 1), correlation (best_lag + 1, 1)
	local curvature = l - 2 * c + r
	return best_lag + (curvature < 0 and 0.5 * (l - r) / curvature or 0)
end

-- The largest difference between b and a delayed by lag, over the voice.
local function max_difference (a, b, lag)
	local d = 0
	for i = rate, 2 * rate do d = math.max (d, math.abs (b[i] - a[i - lag])) end
	return d
end

local dry = { stereo = read_channels (bounce (dry_stereo)), mono = read_channels (bounce (dry_mono)) }
local window_from, window_to = math.floor (0.5 * rate), math.floor (2.5 * rate)
local dry_db = rms_db (dry.stereo[1], window_from, window_to)
say (string.format ("dry voice %.2f dB", dry_db))
local measured = {}

for _, name in ipairs (order) do
	local c = cases[name]
	local pi = c.plugin:to_insert ()
	local inputs, outputs = pi:input_streams ():n_audio (), pi:output_streams ():n_audio ()
	local latency = c.plugin:signal_latency ()
	local out = read_channels (bounce (c.track))
	local left = rms_db (out[1], window_from, window_to)
	local right = out[2] and rms_db (out[2], window_from, window_to) or left
	local reference = inputs == 1 and dry.mono[1] or dry.stereo[1]
	local lag = lag_of (reference, out[1], 1100)
	-- Which of the plug-in's two input and output pins Ardour connects ("-" for none):
	-- what it asks the plug-in for (one input pin connected: a mono input bus).
	local function pins (map)
		local t = {}
		for pin = 0, 1 do
			local b = map:get (ARDOUR.DataType ("audio"), pin)
			t[#t + 1] = b == ARDOUR.ChanMapping.Invalid and "-" or tostring (b)
		end
		return table.concat (t, ",")
	end
	local line = string.format ("case %-26s in %d out %d pins %s>%s latency %4d left %7.2f dB right %7.2f dB lag %6.2f",
	                            name, inputs, outputs, pins (pi:input_map (0)), pins (pi:output_map (0)),
	                            latency, left, right, lag)
	measured[name] = { left = left, right = right }
	if c.bypassed then
		local d = 0
		for ch = 1, #out do d = math.max (d, max_difference (reference, out[ch], 0)) end
		line = line .. string.format (" difference from dry %.3g", d)
		check (d < 1e-6, name .. ": bypassed, the output is the input, in time (difference " .. d .. ")")
	end
	say (line)

	check (left > -60 and right > -60, name .. ": the voice sounds on both sides")
	check (math.abs (left - right) < 0.1, name .. ": both sides alike")
	-- The report drops the fraction of a sample the oversampler delays by: the voice may come
	-- less than a sample late, never early.
	check (lag > -0.05 and lag < 1, name .. ": the output in time with the dry track (the report is the delay), lag " .. lag)
	if c.latency then check (latency == c.latency, name .. ": reports " .. latency .. ", expected " .. c.latency) end
	if c.outputs then check (outputs == c.outputs, name .. ": " .. outputs .. " outputs") end
	if c.like then
		local ref = measured[c.like]
		check (math.abs (left - ref.left) < 0.5 and math.abs (right - ref.right) < 0.5,
		       name .. ": as loud as the " .. c.like .. " track")
	end
end

-- A learned controller from a MIDI region: CC 7 = 0 (bound to Output Gain by the caller)
-- takes a steady tone 12 dB down. The region is bounced from a track whose processor sends
-- the controller; two MIDI tracks play a tone through the plug-in (the tone processor passes
-- the track's MIDI on), one of them the region as well.
if not studio then
	local function midi_track (name)
		Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		                        true, ARDOUR.PluginInfo (), nil, nil, 1, name, ARDOUR.PresentationInfo.max_order,
		                        ARDOUR.TrackMode.Normal, true)
		local track = Session:route_by_name (name):to_track ()
		assert (not track:isnil (), "no MIDI track " .. name)
		return track
	end
	local function add_script (track, script, index)
		local processor = ARDOUR.LuaAPI.new_luaproc (Session, script)
		assert (not processor:isnil (), "the script is not installed: " .. script)
		assert (track:add_processor_by_index (processor, index, nil, true) == 0, "cannot add " .. script)
	end

	local maker = midi_track ("controller maker")
	add_script (maker, "VORLAN Test CC", 0)
	settle ()
	local controllers = maker:bounce_range (0, length, ARDOUR.InterThreadInfo (), maker:main_outs (), false, "")
	check (not controllers:isnil () and controllers:data_type ():to_string () == "midi", "a MIDI region with the controller")

	local levels = {}
	for _, with_region in ipairs ({ false, true }) do
		local name = with_region and "MIDI region with CC 7 = 0" or "MIDI track without"
		local track = midi_track (name)
		if with_region then track:playlist ():add_region (controllers, Temporal.timepos_t (0), 1, false) end
		add_script (track, "VORLAN Test Tone", 0)
		local plugin = ARDOUR.LuaAPI.new_plugin (Session, "VORLAN", ARDOUR.PluginType.VST3, "")
		assert (not plugin:isnil () and track:add_processor_by_index (plugin, 1, nil, true) == 0, "cannot add VORLAN")
		switch_off (plugin, { "Tavro Active", "Atmosphere Active", "Motion Active", "Power Active", "Control Active", "Character Active" })
		local out = read_channels (bounce (track))
		levels[with_region] = rms_db (out[1], window_from, window_to)
		say (string.format ("case %-26s level %7.2f dB", name, levels[with_region]))
	end
	local drop = levels[true] - levels[false]
	check (math.abs (drop + 12) < 0.1, string.format ("the learned CC 7 = 0 from a MIDI region takes the level down by %.2f dB, not 12", -drop))
end

say (failures == 0 and "RESULT ok" or ("RESULT FAILED (" .. failures .. ")"))
close_session ()
