# The VST3 plug-in is built from a patched copy of JUCE 7.0.5's VST3 wrapper, made in the
# build folder at configure time (the system's JUCE files are only read). Three changes:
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
# 3. MIDI controller assignments (IMidiMapping) for a channel or controller number outside the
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
