ardour {
	["type"]    = "dsp",
	name        = "VORLAN Test Voice",
	category    = "Utility",
	license     = "MIT",
	author      = "VORLAN tests",
	description = [[A speech-like test signal on every channel (the input is replaced).]]
}

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

local rate = 48000
local position = 0
local phase = 0
local noise = 12345

function dsp_init (sample_rate)
	rate = sample_rate
end

-- Voiced syllables (a gliding pitch with falling harmonics, and breath) and short noise
-- bursts between them, a quarter of a second of silence first.
local function voice_sample (k)
	local t = k / rate
	if t < 0.25 then return 0 end
	local f0 = 150 + 40 * math.sin (2 * math.pi * 0.7 * t)
	phase = phase + 2 * math.pi * f0 / rate
	local voiced = 0
	for h = 1, 6 do
		voiced = voiced + math.sin (h * phase) / h
	end
	local syllable = math.sin (2 * math.pi * 2.5 * (t - 0.25))
	local env = syllable > 0 and syllable * syllable or 0
	noise = (noise * 1103515245 + 12345) % 2147483648
	local white = (noise / 1073741824) - 1
	local burst = (syllable < -0.9) and white * 0.15 or 0
	-- Breath under the voiced part: broadband, so that the dry and processed voices
	-- correlate best at one lag only.
	return env * (0.16 * voiced + 0.08 * white) + burst
end

function dsp_run (ins, outs, n_samples)
	local buffers = {}
	for c = 1, #outs do buffers[c] = outs[c]:array () end
	for i = 1, n_samples do
		local v = voice_sample (position + i - 1)
		for c = 1, #outs do buffers[c][i] = v end
	end
	position = position + n_samples
end
