ardour {
	["type"]    = "dsp",
	name        = "VORLAN Test Tone",
	category    = "Utility",
	license     = "MIT",
	author      = "VORLAN tests",
	description = [[A steady 440 Hz tone on two channels for a MIDI track's plug-in; the track's MIDI passes through.]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 2 } }
end

local rate = 48000
local phase = 0

function dsp_init (sample_rate)
	rate = sample_rate
end

function dsp_run (ins, outs, n_samples)
	local left, right = outs[1]:array (), outs[2]:array ()
	for i = 1, n_samples do
		phase = phase + 2 * math.pi * 440 / rate
		left[i] = 0.1 * math.sin (phase)
		right[i] = left[i]
	end
	for k, event in ipairs (midiin) do midiout[k] = event end
end
