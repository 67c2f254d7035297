# Sourced by the scripts that start the standalone program on a JACK server.
# write_jack_settings FILE RATE PERIOD [LINES]: the program's settings file, its audio set
# up on JACK (the "system" ports, all channels, the input unmuted) at RATE and PERIOD
# frames, with LINES (more <VALUE> elements) after it.
write_jack_settings() {
  cat >"$1" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="$2" audioDeviceBufferSize="$3" audioDeviceInChans="11" audioDeviceOutChans="11"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
${4:-}
</PROPERTIES>
XML
}
