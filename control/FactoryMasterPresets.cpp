/*
 * Holds the built-in master presets as one constant table and turns it into the run-time list the
 * rest of the program reads. The table is checked while compiling by a static_assert, so a table
 * that fails checkFactoryPresets stops the build and never reaches a running program. One function
 * converts the table entry by entry into MasterPreset objects, in table order, and the other keeps
 * a single converted list and hands out references to it. Data flows one way, from constant table
 * to list, so an edit to the table shows up in the list only after a rebuild.
 */
#include "control/FactoryMasterPresets.h"
#include "control/FactoryPreset.h"

namespace
{
using namespace FactoryPresetParameters;

/*  The factory master presets, one block each: category, name, the module preset of four
    panels (its position in that panel's preset box), then every value a master preset
    stores, named by parameter, except those every factory preset shares
    (FactoryPreset::sameInEveryFactoryPreset: the reverb switch on, the power stage before
    the atmosphere, the motion bus mix off). Values are in the parameter's own unit: dB,
    percent, Hz, seconds, cut positions 0..1, a switch true / false, a choice its index
    (delay rate 0 = 1/2, 1 = 1/4, 2 = 1/8, 3 = 1/16).

    Power presets 6, 7 and 8 lie past the power panel's list: applying such an entry
    selects no power module preset and leaves the power type as it is. */
// clang-format off
constexpr FactoryPreset factoryPresets[] {
    // Core
    { "Core", "Natural", controlPreset (0), characterPreset (0), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 24 },  { controlColorAmount, 100 }, { controlDeesserAmount, 15 }, { controlDeesserFreq, 5200 }, { controlGainDb, 0 },
          { characterLowGain, 0 },    { characterMidGain, 0 },   { characterHighGain, 0 },    { characterGainDb, 0 },
          { characterAirGain, 10 }, { characterAirVintage, true },  { characterLowCut, 0.22 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 12 }, { atmosphereReverbDecay, 1.4 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.41 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Clean", controlPreset (0), characterPreset (1), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 13 },  { controlColorAmount, 100 }, { controlDeesserAmount, 15 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, -0.5 }, { characterMidGain, 0 },   { characterHighGain, 1 },    { characterGainDb, 0 },
          { characterAirGain, 15 }, { characterAirVintage, false }, { characterLowCut, 0.22 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 8 },  { atmosphereReverbDecay, 1 },   { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.41 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Warm", controlPreset (2), characterPreset (5), atmospherePreset (1), powerPreset (5), {
          { controlCompressorMacro, 35 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 2 },    { characterMidGain, 1 },   { characterHighGain, -1 },   { characterGainDb, 0 },
          { characterAirGain, 5 },  { characterAirVintage, true },  { characterLowCut, 0.2 },  { characterHighCut, 0.92 },
          { atmosphereReverbAmount, 14 }, { atmosphereReverbDecay, 1.6 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.38 }, { atmosphereHighCut, 0.85 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 12 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Bright", controlPreset (1), characterPreset (6), atmospherePreset (6), powerPreset (8), {
          { controlCompressorMacro, 40 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -1 },   { characterMidGain, 0.5 }, { characterHighGain, 4 },    { characterGainDb, 0 },
          { characterAirGain, 40 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 12 }, { atmosphereReverbDecay, 1.2 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.95 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 5 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Smooth", controlPreset (2), characterPreset (1), atmospherePreset (3), powerPreset (0), {
          { controlCompressorMacro, 38 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 0.5 }, { characterHighGain, -0.5 }, { characterGainDb, 0 },
          { characterAirGain, 10 }, { characterAirVintage, true },  { characterLowCut, 0.2 },  { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 16 }, { atmosphereReverbDecay, 1.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.38 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Crisp", controlPreset (1), characterPreset (2), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 42 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -1 },   { characterMidGain, 0.5 }, { characterHighGain, 3 },    { characterGainDb, 0 },
          { characterAirGain, 30 }, { characterAirVintage, false }, { characterLowCut, 0.25 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 8 },  { atmosphereReverbDecay, 1 },   { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.42 }, { atmosphereHighCut, 0.95 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Airy", controlPreset (0), characterPreset (1), atmospherePreset (6), powerPreset (8), {
          { controlCompressorMacro, 28 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 6000 }, { controlGainDb, 0 },
          { characterLowGain, -1 },   { characterMidGain, 0 },   { characterHighGain, 3 },    { characterGainDb, 0 },
          { characterAirGain, 50 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 20 }, { atmosphereReverbDecay, 2.2 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 1 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 15 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Punchy", controlPreset (1), characterPreset (3), atmospherePreset (2), powerPreset (4), {
          { controlCompressorMacro, 65 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 2 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 15 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 8 },  { atmosphereReverbDecay, 0.9 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.42 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 15 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Powerful", controlPreset (5), characterPreset (5), atmospherePreset (9), powerPreset (4), {
          { controlCompressorMacro, 80 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5600 }, { controlGainDb, 1 },
          { characterLowGain, 1.5 },  { characterMidGain, 2 },   { characterHighGain, 2.5 },  { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, false }, { characterLowCut, 0.23 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 12 }, { atmosphereReverbDecay, 1.4 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.92 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 20 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Core", "Intimate", controlPreset (6), characterPreset (0), atmospherePreset (12), powerPreset (0), {
          { controlCompressorMacro, 30 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 0 },   { characterHighGain, -1 },   { characterGainDb, 0 },
          { characterAirGain, 5 },  { characterAirVintage, true },  { characterLowCut, 0.18 }, { characterHighCut, 0.9 },
          { atmosphereReverbAmount, 6 },  { atmosphereReverbDecay, 0.8 }, { atmosphereReverbDucking, 15 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.38 }, { atmosphereHighCut, 0.85 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },

    // Genres
    { "Genres", "Pop", controlPreset (1), characterPreset (6), atmospherePreset (7), powerPreset (8), {
          { controlCompressorMacro, 70 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -1 },   { characterMidGain, 1 },   { characterHighGain, 2.5 },  { characterGainDb, 0 },
          { characterAirGain, 45 }, { characterAirVintage, false }, { characterLowCut, 0.23 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 15 }, { atmosphereReverbDecay, 1.2 }, { atmosphereReverbDucking, 30 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.39 }, { atmosphereHighCut, 0.93 },
          { atmosphereDelayAmount, 15 }, { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 15 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "R&B", controlPreset (3), characterPreset (5), atmospherePreset (8), powerPreset (5), {
          { controlCompressorMacro, 55 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 2 },    { characterMidGain, 1 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 25 }, { characterAirVintage, true },  { characterLowCut, 0.21 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 20 }, { atmosphereReverbDecay, 2 },   { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.36 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Soul", controlPreset (2), characterPreset (5), atmospherePreset (1), powerPreset (5), {
          { controlCompressorMacro, 45 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5200 }, { controlGainDb, 0 },
          { characterLowGain, 2 },    { characterMidGain, 1.5 }, { characterHighGain, 0.5 },  { characterGainDb, 0 },
          { characterAirGain, 15 }, { characterAirVintage, true },  { characterLowCut, 0.2 },  { characterHighCut, 0.93 },
          { atmosphereReverbAmount, 18 }, { atmosphereReverbDecay, 1.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.36 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 15 },
          { powerAmount, 15 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Ballad", controlPreset (6), characterPreset (0), atmospherePreset (9), powerPreset (0), {
          { controlCompressorMacro, 35 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 0 },   { characterHighGain, 0.5 },  { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, true },  { characterLowCut, 0.16 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 28 }, { atmosphereReverbDecay, 2.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.35 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "OPM", controlPreset (2), characterPreset (5), atmospherePreset (7), powerPreset (5), {
          { controlCompressorMacro, 48 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 1.5 },  { characterMidGain, 1 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 25 }, { characterAirVintage, true },  { characterLowCut, 0.21 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 22 }, { atmosphereReverbDecay, 2.2 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.36 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "P-Pop", controlPreset (1), characterPreset (6), atmospherePreset (7), powerPreset (8), {
          { controlCompressorMacro, 70 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -1 },   { characterMidGain, 1 },   { characterHighGain, 2.5 },  { characterGainDb, 0 },
          { characterAirGain, 45 }, { characterAirVintage, false }, { characterLowCut, 0.23 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 15 }, { atmosphereReverbDecay, 1.3 }, { atmosphereReverbDucking, 30 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.39 }, { atmosphereHighCut, 0.93 },
          { atmosphereDelayAmount, 15 }, { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 15 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Worship", controlPreset (0), characterPreset (0), atmospherePreset (13), powerPreset (0), {
          { controlCompressorMacro, 29 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 1.5 },  { characterMidGain, 0 },   { characterHighGain, 1 },    { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, false }, { characterLowCut, 0.18 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 35 }, { atmosphereReverbDecay, 3.2 }, { atmosphereReverbDucking, 15 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.38 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 15 },
          { powerAmount, 5 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Rock", controlPreset (3), characterPreset (3), atmospherePreset (4), powerPreset (4), {
          { controlCompressorMacro, 75 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5600 }, { controlGainDb, 0 },
          { characterLowGain, 0.5 },  { characterMidGain, 2.5 }, { characterHighGain, 2 },    { characterGainDb, 0 },
          { characterAirGain, 10 }, { characterAirVintage, false }, { characterLowCut, 0.25 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 10 }, { atmosphereReverbDecay, 1.2 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.42 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 30 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Country", controlPreset (2), characterPreset (0), atmospherePreset (10), powerPreset (5), {
          { controlCompressorMacro, 40 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 0 },    { characterMidGain, 1 },   { characterHighGain, 2 },    { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, true },  { characterLowCut, 0.22 }, { characterHighCut, 0.97 },
          { atmosphereReverbAmount, 14 }, { atmosphereReverbDecay, 1.4 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 8 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 15 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Hip-Hop", controlPreset (4), characterPreset (3), atmospherePreset (0), powerPreset (4), {
          { controlCompressorMacro, 85 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5600 }, { controlGainDb, 0 },
          { characterLowGain, 2 },    { characterMidGain, 1 },   { characterHighGain, 3 },    { characterGainDb, 0 },
          { characterAirGain, 25 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 4 },  { atmosphereReverbDecay, 0.6 }, { atmosphereReverbDucking, 15 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.45 }, { atmosphereHighCut, 0.85 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 20 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Rap", controlPreset (4), characterPreset (3), atmospherePreset (0), powerPreset (4), {
          { controlCompressorMacro, 90 },  { controlColorAmount, 100 }, { controlDeesserAmount, 35 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, 1.5 },  { characterMidGain, 1.5 }, { characterHighGain, 3.5 },  { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, false }, { characterLowCut, 0.25 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 4 },  { atmosphereReverbDecay, 0.6 }, { atmosphereReverbDucking, 15 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.45 }, { atmosphereHighCut, 0.85 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 20 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Trap", controlPreset (5), characterPreset (3), atmospherePreset (5), powerPreset (7), {
          { controlCompressorMacro, 100 }, { controlColorAmount, 100 }, { controlDeesserAmount, 35 }, { controlDeesserFreq, 6000 }, { controlGainDb, 0 },
          { characterLowGain, 3 },    { characterMidGain, 0.5 }, { characterHighGain, 4.5 },  { characterGainDb, 0 },
          { characterAirGain, 35 }, { characterAirVintage, false }, { characterLowCut, 0.26 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 10 }, { atmosphereReverbDecay, 1 },   { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.42 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 20 }, { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 30 },
          { powerAmount, 25 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "K-Pop", controlPreset (1), characterPreset (6), atmospherePreset (7), powerPreset (8), {
          { controlCompressorMacro, 72 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -1.5 }, { characterMidGain, 1 },   { characterHighGain, 3.5 },  { characterGainDb, 0 },
          { characterAirGain, 50 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 14 }, { atmosphereReverbDecay, 1.1 }, { atmosphereReverbDucking, 30 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.95 },
          { atmosphereDelayAmount, 12 }, { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 15 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Acoustic", controlPreset (0), characterPreset (1), atmospherePreset (10), powerPreset (0), {
          { controlCompressorMacro, 30 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5200 }, { controlGainDb, 0 },
          { characterLowGain, 0.5 },  { characterMidGain, 0.5 }, { characterHighGain, 1 },    { characterGainDb, 0 },
          { characterAirGain, 15 }, { characterAirVintage, true },  { characterLowCut, 0.2 },  { characterHighCut, 0.97 },
          { atmosphereReverbAmount, 16 }, { atmosphereReverbDecay, 1.6 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.38 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Jazz", controlPreset (2), characterPreset (5), atmospherePreset (1), powerPreset (5), {
          { controlCompressorMacro, 35 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 1.5 },  { characterMidGain, 1 },   { characterHighGain, -1 },   { characterGainDb, 0 },
          { characterAirGain, 5 },  { characterAirVintage, true },  { characterLowCut, 0.19 }, { characterHighCut, 0.9 },
          { atmosphereReverbAmount, 18 }, { atmosphereReverbDecay, 1.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.36 }, { atmosphereHighCut, 0.86 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 10 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Gospel", controlPreset (5), characterPreset (5), atmospherePreset (13), powerPreset (5), {
          { controlCompressorMacro, 60 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5600 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 1.5 }, { characterHighGain, 2 },    { characterGainDb, 0 },
          { characterAirGain, 25 }, { characterAirVintage, false }, { characterLowCut, 0.21 }, { characterHighCut, 0.97 },
          { atmosphereReverbAmount, 30 }, { atmosphereReverbDecay, 3 },   { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.34 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Reggae", controlPreset (2), characterPreset (5), atmospherePreset (4), powerPreset (6), {
          { controlCompressorMacro, 50 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5200 }, { controlGainDb, 0 },
          { characterLowGain, 2.5 },  { characterMidGain, 1 },   { characterHighGain, 0 },    { characterGainDb, 0 },
          { characterAirGain, 10 }, { characterAirVintage, true },  { characterLowCut, 0.2 },  { characterHighCut, 0.92 },
          { atmosphereReverbAmount, 12 }, { atmosphereReverbDecay, 1.2 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 20 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Afrobeats", controlPreset (3), characterPreset (3), atmospherePreset (2), powerPreset (4), {
          { controlCompressorMacro, 62 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5600 }, { controlGainDb, 0 },
          { characterLowGain, 1.5 },  { characterMidGain, 1.5 }, { characterHighGain, 2.5 },  { characterGainDb, 0 },
          { characterAirGain, 30 }, { characterAirVintage, false }, { characterLowCut, 0.23 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 12 }, { atmosphereReverbDecay, 1.2 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.92 },
          { atmosphereDelayAmount, 15 }, { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 15 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "Latin Pop", controlPreset (1), characterPreset (6), atmospherePreset (7), powerPreset (8), {
          { controlCompressorMacro, 68 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -0.5 }, { characterMidGain, 1 },   { characterHighGain, 3 },    { characterGainDb, 0 },
          { characterAirGain, 40 }, { characterAirVintage, false }, { characterLowCut, 0.23 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 16 }, { atmosphereReverbDecay, 1.4 }, { atmosphereReverbDucking, 30 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.39 }, { atmosphereHighCut, 0.95 },
          { atmosphereDelayAmount, 15 }, { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 12 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Genres", "EDM", controlPreset (3), characterPreset (6), atmospherePreset (5), powerPreset (7), {
          { controlCompressorMacro, 88 },  { controlColorAmount, 100 }, { controlDeesserAmount, 35 }, { controlDeesserFreq, 6000 }, { controlGainDb, 0 },
          { characterLowGain, -2 },   { characterMidGain, 1 },   { characterHighGain, 5 },    { characterGainDb, 0 },
          { characterAirGain, 50 }, { characterAirVintage, false }, { characterLowCut, 0.27 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 25 }, { atmosphereReverbDecay, 2.5 }, { atmosphereReverbDucking, 30 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.43 }, { atmosphereHighCut, 1 },
          { atmosphereDelayAmount, 20 }, { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 30 },
          { powerAmount, 20 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },

    // Performance
    { "Performance", "Live", controlPreset (0), characterPreset (0), atmospherePreset (1), powerPreset (0), {
          { controlCompressorMacro, 45 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 0 },    { characterMidGain, 1 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 15 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 10 }, { atmosphereReverbDecay, 1 },   { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.42 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 5 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Performance", "Stage", controlPreset (0), characterPreset (0), atmospherePreset (9), powerPreset (2), {
          { controlCompressorMacro, 55 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5600 }, { controlGainDb, 0 },
          { characterLowGain, 0.5 },  { characterMidGain, 1.5 }, { characterHighGain, 2 },    { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, false }, { characterLowCut, 0.25 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 14 }, { atmosphereReverbDecay, 1.4 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.42 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 15 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Performance", "Livestream", controlPreset (4), characterPreset (2), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 60 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 1 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 0.97 },
          { atmosphereReverbAmount, 5 },  { atmosphereReverbDecay, 0.7 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.44 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 5 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Performance", "Karaoke", controlPreset (3), characterPreset (5), atmospherePreset (7), powerPreset (5), {
          { controlCompressorMacro, 50 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 1 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 25 }, { characterAirVintage, true },  { characterLowCut, 0.21 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 24 }, { atmosphereReverbDecay, 2.2 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.36 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Performance", "Busking", controlPreset (0), characterPreset (0), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 40 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5200 }, { controlGainDb, 0 },
          { characterLowGain, 0 },    { characterMidGain, 1 },   { characterHighGain, 1 },    { characterGainDb, 0 },
          { characterAirGain, 10 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 0.93 },
          { atmosphereReverbAmount, 6 },  { atmosphereReverbDecay, 0.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.43 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 5 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Performance", "Broadcast", controlPreset (4), characterPreset (1), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 70 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 2 },    { characterMidGain, 1 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 15 }, { characterAirVintage, false }, { characterLowCut, 0.25 }, { characterHighCut, 0.97 },
          { atmosphereReverbAmount, 4 },  { atmosphereReverbDecay, 0.6 }, { atmosphereReverbDucking, 15 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.45 }, { atmosphereHighCut, 0.85 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Performance", "Radio", controlPreset (1), characterPreset (6), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 75 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, 0 },    { characterMidGain, 2 },   { characterHighGain, 3 },    { characterGainDb, 0 },
          { characterAirGain, 30 }, { characterAirVintage, false }, { characterLowCut, 0.26 }, { characterHighCut, 0.93 },
          { atmosphereReverbAmount, 6 },  { atmosphereReverbDecay, 0.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.44 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Performance", "Concert", controlPreset (0), characterPreset (0), atmospherePreset (13), powerPreset (2), {
          { controlCompressorMacro, 50 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 0.5 },  { characterMidGain, 1 },   { characterHighGain, 2 },    { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, false }, { characterLowCut, 0.23 }, { characterHighCut, 0.97 },
          { atmosphereReverbAmount, 30 }, { atmosphereReverbDecay, 2.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.36 }, { atmosphereHighCut, 0.93 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },

    // Character
    { "Character", "Vintage", controlPreset (2), characterPreset (5), atmospherePreset (11), powerPreset (3), {
          { controlCompressorMacro, 45 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 1.5 },  { characterMidGain, 1.5 }, { characterHighGain, -2 },   { characterGainDb, 0 },
          { characterAirGain, 0 },  { characterAirVintage, true },  { characterLowCut, 0.21 }, { characterHighCut, 0.85 },
          { atmosphereReverbAmount, 16 }, { atmosphereReverbDecay, 1.6 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.38 }, { atmosphereHighCut, 0.8 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 15 },
          { powerAmount, 25 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Modern", controlPreset (1), characterPreset (6), atmospherePreset (6), powerPreset (8), {
          { controlCompressorMacro, 60 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -1 },   { characterMidGain, 0.5 }, { characterHighGain, 4 },    { characterGainDb, 0 },
          { characterAirGain, 45 }, { characterAirVintage, false }, { characterLowCut, 0.24 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 12 }, { atmosphereReverbDecay, 1.2 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.96 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 10 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Dark", controlPreset (3), characterPreset (5), atmospherePreset (4), powerPreset (4), {
          { controlCompressorMacro, 55 },  { controlColorAmount, 100 }, { controlDeesserAmount, 20 }, { controlDeesserFreq, 4800 }, { controlGainDb, 0 },
          { characterLowGain, 3 },    { characterMidGain, 1 },   { characterHighGain, -3 },   { characterGainDb, 0 },
          { characterAirGain, 0 },  { characterAirVintage, true },  { characterLowCut, 0.2 },  { characterHighCut, 0.82 },
          { atmosphereReverbAmount, 20 }, { atmosphereReverbDecay, 2 },   { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.36 }, { atmosphereHighCut, 0.8 },
          { atmosphereDelayAmount, 5 },  { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 15 },
          { powerAmount, 20 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Retro", controlPreset (5), characterPreset (5), atmospherePreset (11), powerPreset (3), {
          { controlCompressorMacro, 70 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5000 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 2 },   { characterHighGain, -1.5 }, { characterGainDb, 0 },
          { characterAirGain, 0 },  { characterAirVintage, true },  { characterLowCut, 0.22 }, { characterHighCut, 0.8 },
          { atmosphereReverbAmount, 14 }, { atmosphereReverbDecay, 1.4 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.4 },  { atmosphereHighCut, 0.78 },
          { atmosphereDelayAmount, 15 }, { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 30 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Lo-Fi", controlPreset (2), characterPreset (5), atmospherePreset (12), powerPreset (1), {
          { controlCompressorMacro, 27 },  { controlColorAmount, 100 }, { controlDeesserAmount, 15 }, { controlDeesserFreq, 4800 }, { controlGainDb, 0 },
          { characterLowGain, 1.5 },  { characterMidGain, 0 },   { characterHighGain, -4 },   { characterGainDb, 0 },
          { characterAirGain, 0 },  { characterAirVintage, true },  { characterLowCut, 0.23 }, { characterHighCut, 0.77 },
          { atmosphereReverbAmount, 10 }, { atmosphereReverbDecay, 1 },   { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.45 }, { atmosphereHighCut, 0.75 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 35 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Cinematic", controlPreset (0), characterPreset (4), atmospherePreset (13), powerPreset (7), {
          { controlCompressorMacro, 40 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 1 },    { characterMidGain, 0.5 }, { characterHighGain, 2 },    { characterGainDb, 0 },
          { characterAirGain, 30 }, { characterAirVintage, false }, { characterLowCut, 0.18 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 34 }, { atmosphereReverbDecay, 3.5 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.3 },  { atmosphereHighCut, 1 },
          { atmosphereDelayAmount, 15 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 20 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Aggressive", controlPreset (1), characterPreset (3), atmospherePreset (0), powerPreset (4), {
          { controlCompressorMacro, 95 },  { controlColorAmount, 100 }, { controlDeesserAmount, 35 }, { controlDeesserFreq, 6000 }, { controlGainDb, 0 },
          { characterLowGain, 2 },    { characterMidGain, 2 },   { characterHighGain, 4 },    { characterGainDb, 0 },
          { characterAirGain, 20 }, { characterAirVintage, false }, { characterLowCut, 0.27 }, { characterHighCut, 0.97 },
          { atmosphereReverbAmount, 6 },  { atmosphereReverbDecay, 0.7 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.44 }, { atmosphereHighCut, 0.88 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 3 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 35 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Ethereal", controlPreset (0), characterPreset (1), atmospherePreset (6), powerPreset (8), {
          { controlCompressorMacro, 25 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -2.5 }, { characterMidGain, 0 },   { characterHighGain, 3 },    { characterGainDb, 0 },
          { characterAirGain, 50 }, { characterAirVintage, false }, { characterLowCut, 0.22 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 32 }, { atmosphereReverbDecay, 3.4 }, { atmosphereReverbDucking, 15 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.3 },  { atmosphereHighCut, 1 },
          { atmosphereDelayAmount, 20 }, { atmosphereDelayRate, 1 }, { atmosphereDelayStereo, true },  { atmosphereDelayOn, true },  { atmosphereDelayDucking, 15 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Radio Ready", controlPreset (1), characterPreset (6), atmospherePreset (0), powerPreset (0), {
          { controlCompressorMacro, 78 },  { controlColorAmount, 100 }, { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, 0 },    { characterMidGain, 2 },   { characterHighGain, 3 },    { characterGainDb, 0 },
          { characterAirGain, 35 }, { characterAirVintage, false }, { characterLowCut, 0.26 }, { characterHighCut, 0.95 },
          { atmosphereReverbAmount, 6 },  { atmosphereReverbDecay, 0.8 }, { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.44 }, { atmosphereHighCut, 0.9 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 8 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
    { "Character", "Studio Ready", controlPreset (4), characterPreset (2), atmospherePreset (1), powerPreset (0), {
          { controlCompressorMacro, 50 },  { controlColorAmount, 100 }, { controlDeesserAmount, 25 }, { controlDeesserFreq, 5400 }, { controlGainDb, 0 },
          { characterLowGain, 0.5 },  { characterMidGain, 1 },   { characterHighGain, 1.5 },  { characterGainDb, 0 },
          { characterAirGain, 25 }, { characterAirVintage, false }, { characterLowCut, 0.22 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 8 },  { atmosphereReverbDecay, 1 },   { atmosphereReverbDucking, 20 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.42 }, { atmosphereHighCut, 0.92 },
          { atmosphereDelayAmount, 0 },  { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, false }, { atmosphereDelayDucking, 0 },
          { powerAmount, 0 },  { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },

    // Artist
    { "Artist", "Ondrelle", controlPreset (4), characterPreset (3), atmospherePreset (5), powerPreset (4), {
          { controlCompressorMacro, 66 },  { controlColorAmount, 65 },  { controlDeesserAmount, 30 }, { controlDeesserFreq, 5800 }, { controlGainDb, 0 },
          { characterLowGain, -1 },   { characterMidGain, 0 },   { characterHighGain, 6.5 },  { characterGainDb, 0 },
          { characterAirGain, 50 }, { characterAirVintage, false }, { characterLowCut, 0.22 }, { characterHighCut, 1 },
          { atmosphereReverbAmount, 15 }, { atmosphereReverbDecay, 1.1 }, { atmosphereReverbDucking, 25 },
          { atmosphereGainDb, 0 }, { atmosphereLowCut, 0.28 }, { atmosphereHighCut, 1 },
          { atmosphereDelayAmount, 10 }, { atmosphereDelayRate, 2 }, { atmosphereDelayStereo, false }, { atmosphereDelayOn, true },  { atmosphereDelayDucking, 25 },
          { powerAmount, 30 }, { powerGainDb, 0 }, { powerIntensity, 50 }, { motionAmount, 0 }, { motionIntensity, 0 } } },
};
// clang-format on

static_assert (checkFactoryPresets (factoryPresets));
} // namespace

// Converts the constant table into a new vector, which the caller owns; each call repeats the
// whole conversion and shares nothing with earlier results. The order of the table is kept, so
// position i of the result comes from factoryPresets[i]. As the table stands, Core fills positions
// 0 to 9, Genres 10 to 29, Performance 30 to 37, Character 38 to 47 and Artist 48. A block added
// in the middle moves every later preset up by one: a new last Core entry would take position 10
// and push "Pop" to 11.
std::vector<MasterPreset> buildFactoryMasterPresets()
{
    // Starts empty, and the loop below appends to it, so the finished list holds nothing but
    // converted table entries.
    std::vector<MasterPreset> table;
    // The room needed is known beforehand: std::size takes the element count from the array type,
    // 49 for the present table, and follows when blocks are added or removed. With that capacity
    // in place the appends below never reallocate or move presets already converted. This must
    // stay reserve and not become resize: resize would first create 49 default presets, and the
    // appends would then follow them, giving 98 entries with the real ones starting at position
    // 49.
    table.reserve (std::size (factoryPresets));
    // Walks the array from first to last, which is what carries the table order into the list:
    // "Natural" is appended first and "Ondrelle" last. The entry is taken by reference because a
    // block is a large record, with a category, a name, four module presets and its list of
    // parameter values, and the conversion only needs to read it. Nothing is filtered or sorted
    // here, so every block yields exactly one preset and the list length equals the table length.
    for (const auto& preset : factoryPresets)
        table.push_back (preset.toMasterPreset());
    // Returning the local by name lets the vector be built directly in the caller's object, or
    // moved there; the presets are not copied one by one. Wrapping it in std::move would gain
    // nothing and would prevent the in-place construction.
    return table;
}

// Gives access to one list shared by all callers in the process, built through
// buildFactoryMasterPresets at the first call and reused afterwards. The reference is to const, so
// a caller that wants an altered list must make its own copy. Since the list never changes once
// built, a position or a reference to an element stays valid between calls, and several threads
// can read it at the same time without a lock.
const std::vector<MasterPreset>& getFactoryMasterPresets()
{
    // A function-local static is initialised when control first reaches this line, so the
    // conversion costs nothing until the presets are asked for and does not depend on the
    // initialisation order of globals in other source files. The language makes this
    // initialisation thread-safe: if two threads arrive together, one builds the list and the
    // other waits for it. Should the build throw, for example when memory runs out, the static
    // counts as uninitialised and the next call tries again. The first caller pays for converting
    // the whole table; a time-critical thread should therefore not be the first to call.
    static const std::vector<MasterPreset> table = buildFactoryMasterPresets();
    // Returning a reference to this object is valid because a static outlives the call; it is
    // destroyed only during normal program exit. Code that runs later than that, such as the
    // destructor of a static object whose construction finished before this list was built, must
    // not use the reference any more. A caller that writes auto instead of const auto& copies the
    // entire list, 49 presets with the present table.
    return table;
}
