# The VST3 plug-in is built from a patched copy of JUCE 7.0.5's VST3 wrapper, made in the
# build folder at configure time (the system's JUCE files are only read). Six changes:
#
# 1. Hosts that pass more channels than the agreed bus arrangement. Ardour 7 asks for a mono
#    input (a mono track: the plug-in's second input is not connected) with
#    setBusArrangements, but still passes as many channels to every process call as the bus
#    had when it first asked (two). JUCE's wrapper answers any such mismatch with a silent
#    buffer, so a mono track came out silent. The copy takes the agreed channels from a
#    bus that has more, ignores the extra input channels and clears the extra output ones.
#    A bus with fewer channels than agreed is still refused.
# 2. Discrete parameters that are not switches (choices, named steps) are published as lists
#    (kIsList): JUCE 7.0.5 gives them their step count but never that flag, so hosts that read
#    it show them as plain numbers.
# 3. The MIDI controller events made from the host's changes of the "MIDI CC" parameters are
#    gathered for the whole call and put into the MIDI buffer in time order at once.
#    MidiBuffer::addEvent searches the buffer from its start for every event, so the wrapper's
#    one-by-one insertion cost the square of their number: a host that sets all 2080 in one
#    call (Carla restoring a session from parameter values, then sending them in every call)
#    spent about 5 ms per call there, a whole period at 256 samples. Gathered, they are
#    sorted (already in order from most hosts: no work) and appended; an event earlier than
#    what the buffer already holds is still inserted by addEvent. Room for one change of every
#    controller parameter is reserved when the plug-in is prepared: a call with more first
#    puts in what it has gathered, never grows the list on the audio thread.
# 4. A state restore supersedes the parameter changes still queued for the host. A change
#    made off the message thread is queued and sent as an output parameter change in the
#    next process call; the restore itself sends nothing. So a change made before the
#    restore but sent after it (Carla creates the editor when it loads the plug-in, before
#    it restores a session, and the editor sets the modules' start-up values) reached the
#    host after the restored values: the host showed the old values and, handing them on
#    to the edit controller as hosts do, put them back into the processor (JUCE's
#    controller does while the transport stops). After the restore, every queued change is
#    queued again with the value its parameter holds now.
# 5. Likewise a value the host sets supersedes a change of that parameter still queued for
#    it: a host restoring a session from parameter values alone (Carla, with the editor
#    created first) otherwise got the start-up values back after its own.
# 6. MIDI controller assignments (IMidiMapping) for a channel or controller number outside the
#    16 channels' 130 controllers: JUCE 7.0.5 reads its table at whatever indices the host
#    passes (Steinberg's validator asks for controller 130 on every channel) and answers with
#    whatever lies there, or beyond the object. The copy answers kResultFalse for those.
#
# Each replacement must match exactly once, or configuring stops: a JUCE with other code
# needs this file looked at again, never a silently unpatched plug-in.

function(vorlan_patch_text text_var old new what)
  string(FIND "${${text_var}}" "${old}" first)
  if(first EQUAL -1)
    message(FATAL_ERROR "VST3 wrapper patch: '${what}' not found in this JUCE (${JUCE_MODULES_DIR}); see cmake/Vst3WrapperPatch.cmake")
  endif()
  string(FIND "${${text_var}}" "${old}" last REVERSE)
  if(NOT first EQUAL last)
    message(FATAL_ERROR "VST3 wrapper patch: '${what}' found more than once in this JUCE; see cmake/Vst3WrapperPatch.cmake")
  endif()
  string(REPLACE "${old}" "${new}" result "${${text_var}}")
  set(${text_var} "${result}" PARENT_SCOPE)
endfunction()

# Rewrites a file only when its text changes, so that configuring again rebuilds nothing.
function(vorlan_write_if_changed path text)
  file(WRITE "${path}.new" "${text}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

function(vorlan_patch_vst3_wrapper)
  set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
  set(common_source "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
  set(wrapper_source "${client}/VST3/juce_VST3_Wrapper.cpp")
  set(out "${CMAKE_BINARY_DIR}/vst3-wrapper")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${common_source}" "${wrapper_source}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")

  # 1. The shared buffer mapping: accept host buses with at least the agreed channels...
  file(READ "${common_source}" common)
  vorlan_patch_text(common
    "if (mapIterator->isHostActive() && (anyChannelIsNull || (int) mapIterator->size() != it->numChannels))"
    "if (mapIterator->isHostActive() && (anyChannelIsNull || (int) mapIterator->size() > it->numChannels))"
    "bus channel count check")
  # ...and clear the output channels beyond the agreed ones.
  vorlan_patch_text(common
    "            if (mapping.isClientActive())
                juceBusOffset += mapping.size();
        }
    }

    void clearHostOutputBuses"
    "            if (mapping.isHostActive() && i < vstOutputs)
            {
                auto& bus = data.outputs[i];

                for (auto j = (int) mapping.size(); j < bus.numChannels; ++j)
                    FloatVectorOperations::clear (getAudioBusPointer (detail::Tag<FloatType>{}, bus)[j], (size_t) data.numSamples);
            }

            if (mapping.isClientActive())
                juceBusOffset += mapping.size();
        }
    }

    void clearHostOutputBuses"
    "output copy")
  vorlan_write_if_changed("${out}/juce_VST3Common.h" "${common}")

  # 2. The wrapper: the patched mapping, the list flag, and its own includes by full path.
  file(READ "${wrapper_source}" wrapper)
  vorlan_patch_text(wrapper
    "#include <juce_audio_processors/format_types/juce_VST3Common.h>"
    "#include \"juce_VST3Common.h\""
    "VST3Common include")
  string(REPLACE "#include \"../utility/" "#include \"${client}/utility/" wrapper "${wrapper}")
  vorlan_patch_text(wrapper
    "            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;"
    "            if (isBypassParameter)
                info.flags |= Vst::ParameterInfo::kIsBypass;

            if (param.isDiscrete() && ! param.isBoolean())
                info.flags |= Vst::ParameterInfo::kIsList;"
    "parameter flags")
  # 3. Controller events gathered per call and added in time order.
  vorlan_patch_text(wrapper
    "                        if (const auto change = getPointFromQueue (paramQueue, point))
                            addParameterChangeToMidiBuffer (change->offsetSamples, vstParamID, change->value);"
    "                        if (const auto change = getPointFromQueue (paramQueue, point))
                            gatherControllerEvent (change->offsetSamples, vstParamID, change->value);"
    "controller event gathering")
  vorlan_patch_text(wrapper
    "                        setValueAndNotifyIfChanged (*param, (float) change->value);
                }
            }
        }
    }
"
    "                        setValueAndNotifyIfChanged (*param, (float) change->value);
                }
            }
        }

        addGatheredControllerEvents();
    }

    struct GatheredControllerEvent
    {
        Steinberg::int32 offsetSamples;
        Steinberg::int32 order;
        int numBytes;
        uint8 bytes[4];
    };

    // Reserved in preparePlugin, never grown on the audio thread.
    std::vector<GatheredControllerEvent> gatheredControllerEvents;

    void gatherControllerEvent (const Steinberg::int32 offsetSamples, const Vst::ParamID id, const double value)
    {
        int channel, ctrlNumber;

        if (! juceVST3EditController->getMidiControllerForParameter (id, channel, ctrlNumber))
            return;

        const auto message = ctrlNumber == Vst::kAfterTouch
                               ? MidiMessage::channelPressureChange (channel, jlimit (0, 127, (int) (value * 128.0)))
                           : ctrlNumber == Vst::kPitchBend
                               ? MidiMessage::pitchWheel (channel, jlimit (0, 0x3fff, (int) (value * 0x4000)))
                               : MidiMessage::controllerEvent (channel, jlimit (0, 127, ctrlNumber), jlimit (0, 127, (int) (value * 128.0)));

        if (gatheredControllerEvents.capacity() == 0)
        {
            midiBuffer.addEvent (message, offsetSamples);
            return;
        }

        if (gatheredControllerEvents.size() == gatheredControllerEvents.capacity())
            addGatheredControllerEvents();

        GatheredControllerEvent event { offsetSamples, (Steinberg::int32) gatheredControllerEvents.size(),
                                        jmin (message.getRawDataSize(), 4), {} };
        std::memcpy (event.bytes, message.getRawData(), (size_t) event.numBytes);
        gatheredControllerEvents.push_back (event);
    }

    void addGatheredControllerEvents()
    {
        auto& events = gatheredControllerEvents;

        if (events.empty())
            return;

        const auto earlier = [] (const GatheredControllerEvent& a, const GatheredControllerEvent& b)
        {
            return a.offsetSamples != b.offsetSamples ? a.offsetSamples < b.offsetSamples : a.order < b.order;
        };

        if (! std::is_sorted (events.begin(), events.end(), earlier))
            std::sort (events.begin(), events.end(), earlier);

        // The buffer's layout per event: sample position (int32), size (uint16), the bytes.
        const auto end = midiBuffer.isEmpty() ? std::numeric_limits<int>::min() : midiBuffer.getLastEventTime();

        for (const auto& event : events)
        {
            if (event.offsetSamples < end)
            {
                midiBuffer.addEvent (event.bytes, event.numBytes, event.offsetSamples);
                continue;
            }

            uint8 header[sizeof (int32) + sizeof (uint16)];
            writeUnaligned<int32>  (header, (int32) event.offsetSamples);
            writeUnaligned<uint16> (header + sizeof (int32), (uint16) event.numBytes);
            midiBuffer.data.addArray (static_cast<const uint8*> (header), (int) sizeof (header));
            midiBuffer.data.addArray (static_cast<const uint8*> (event.bytes), event.numBytes);
        }

        events.clear();
    }
"
    "end of the parameter changes")
  vorlan_patch_text(wrapper
    "        midiBuffer.ensureSize (2048);
        midiBuffer.clear();"
    "        // Room for one change of every controller parameter, as events, besides the host's.
        gatheredControllerEvents.reserve ((size_t) (16 * Vst::kCountCtrlNumber));
        midiBuffer.ensureSize (2048 + (size_t) (16 * Vst::kCountCtrlNumber) * (sizeof (int32) + sizeof (uint16) + 3));
        midiBuffer.clear();"
    "MIDI buffer preparation")
  # 4. Changes queued for the host before a restore carry the restored values.
  vorlan_patch_text(wrapper
    "        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));
    }"
    "        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));

        std::vector<Vst::ParamID> queued;
        comPluginInstance->forAllChangedParameters ([&] (Vst::ParamID id, float) { queued.push_back (id); });

        for (const auto id : queued)
            if (auto* param = comPluginInstance->getParamForVSTParamID (id))
                comPluginInstance->setParameterValue (comPluginInstance->findCacheIndexForParamID (id), param->getValue());
    }"
    "queued parameter changes after a restore")
  # 5. A host's value replaces a queued change of the same parameter (without queueing one).
  vorlan_patch_text(wrapper
    "    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }"
    "    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }

    // A change of this parameter still queued for the host, if any, now reports this value.
    void replaceQueuedParameterValue (AudioProcessorParameter& param, Vst::ParamID paramID, float value)
    {
        auto index = param.getParameterIndex();

        if (! isPositiveAndBelow (index, (int) cachedParamValues.size()) || cachedParamValues.getParamID (index) != paramID)
            index = findCacheIndexForParamID (paramID);

        if (index >= 0)
            cachedParamValues.setWithoutNotifying (index, value);
    }"
    "queued value replacement")
  vorlan_patch_text(wrapper
    "                        setValueAndNotifyIfChanged (*param, (float) change->value);
                }
            }
        }

        addGatheredControllerEvents();"
    "                    {
                        setValueAndNotifyIfChanged (*param, (float) change->value);
                        comPluginInstance->replaceQueuedParameterValue (*param, vstParamID, param->getValue());
                    }
                }
            }
        }

        addGatheredControllerEvents();"
    "host values replace queued ones")
  # 6. Controller assignments outside the table answer no parameter.
  vorlan_patch_text(wrapper
    "        resultID = midiControllerToParameter[channel][midiControllerNumber];"
    "        if (! isPositiveAndBelow ((int) channel, (int) numElementsInArray (midiControllerToParameter))
            || ! isPositiveAndBelow ((int) midiControllerNumber, (int) numElementsInArray (midiControllerToParameter[0])))
            return kResultFalse;

        resultID = midiControllerToParameter[channel][midiControllerNumber];"
    "MIDI controller assignment")
  vorlan_write_if_changed("${out}/juce_VST3_Wrapper.cpp" "${wrapper}")

  # The wrapper target compiles the copy instead of the system's file.
  get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
  list(FILTER sources EXCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
  list(APPEND sources "${out}/juce_VST3_Wrapper.cpp")
  set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()
