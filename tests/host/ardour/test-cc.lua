ardour {
	["type"]    = "dsp",
	name        = "VORLAN Test CC",
	category    = "Utility",
	license     = "MIT",
	author      = "VORLAN tests",
	description = [[Sends controller 7 = 0 on MIDI channel 1 at the start of every cycle (bounced into a MIDI region).]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_run (_, _, n_samples)
	midiout[1] = { time = 1, data = { 0xb0, 7, 0 } }
end
