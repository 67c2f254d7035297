ardour {
	["type"]    = "dsp",
	name        = "VORLAN Test CC",
	category    = "Utility",
	license     = "MIT",
	author      = "VORLAN tests",
	description = [[Passes the audio through and sends controller 7 = 0 on MIDI channel 1 at the start of every cycle.]]
}

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1, midi_out = 1 } }
end

function dsp_run (ins, outs, n_samples)
	for c = 1, #outs do
		if ins[c] ~= outs[c] then ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples) end
	end
	midiout[1] = { time = 1, data = { 0xb0, 7, 0 } }
end
