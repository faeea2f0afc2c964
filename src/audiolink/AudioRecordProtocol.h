#pragma once

#include <cstdint>

namespace kx520::audiolink {

// What the application and its audio-capture program say to each other on
// the session bus (docs/audio-capture.md). The capture program owns
// kService; the application calls Command and CopyData on it, and it calls
// the application's CopyData with spectrum frames and the music state.
inline constexpr const char* kService = "org.kx520.AudioRecord";
inline constexpr const char* kPath = "/org/kx520/AudioRecord";
inline constexpr const char* kInterface = "org.kx520.AudioRecord";
// The program's file name, beside the application or in its libexec folder.
inline constexpr const char* kProgram = "kx520-audiorecord";

// AudioRecordCommandMessage's codes (Command(u code, x value)).
enum class Command : uint32_t {
    kApplicationThere = 0,  // value: the application's process id
    kStart = 1,
    kStop = 2,
    kForgetPrevious = 3,
    kReleaseServer = 4,
    kExit = 5,
    kRed = 6,  // value: the slider, 0-255
    kGreen = 7,
    kBlue = 8,
};
inline constexpr uint32_t kLastCommand = 8;

// Copy-data kinds: frames and state to the application, the style block to
// the capture program, the diagnostic block to the work tool.
inline constexpr uint32_t kCopySpectrum = 1;
inline constexpr uint32_t kCopyMusicState = 2;
inline constexpr uint32_t kCopyWorkTool = 5;
inline constexpr uint32_t kCopyStyle = 10;
inline constexpr uint32_t kStyleBlockBytes = 40;
inline constexpr uint32_t kMusicStateValues = 6;
inline constexpr uint32_t kSpectrumValues = 500;

}  // namespace kx520::audiolink
