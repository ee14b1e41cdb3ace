#pragma once
// The build identifier as the program's modules (rig control's, the
// window's) carry it: an ELF note that the program reads from a module's
// file before it loads any of it, so that a module of another build is
// refused before a constructor of it has run (app/ModuleLoader.cpp). Both sides take the identifier from the
// header app/RigControlBuildId.cmake makes: a digest of the sources and the
// toolchain, so that any change gives a new one and the same sources built
// alike give the same one.
//
// The note is loaded with the module (its section's name starts with
// ".note", which makes it a note of the module's PT_NOTE segment), so strip
// keeps it, and Debian's dh_strip, which removes a section named ".note",
// removes another one.

#include <cstddef>
#include <cstdint>

namespace rigctl_build {

constexpr char kNoteOwner[] = "vfocontrol";
constexpr std::uint32_t kNoteType = 1;
// The identifier is text: so many hexadecimal digits.
constexpr std::size_t kIdLength = 32;

// As an ELF note lays itself out: the header, the owner and the identifier
// with its terminating zero, each padded to four bytes.
struct Note {
    std::uint32_t ownerSize;
    std::uint32_t idSize;
    std::uint32_t type;
    char owner[(sizeof(kNoteOwner) + 3) / 4 * 4];
    char id[(kIdLength + 1 + 3) / 4 * 4];
};

constexpr Note MakeNote(const char (&id)[kIdLength + 1]) {
    Note note{sizeof(kNoteOwner), kIdLength + 1, kNoteType, {}, {}};
    for (std::size_t i = 0; i < sizeof(kNoteOwner); ++i)
        note.owner[i] = kNoteOwner[i];
    for (std::size_t i = 0; i < kIdLength; ++i)
        note.id[i] = id[i];
    return note;
}

}  // namespace rigctl_build

// The note of a module, at namespace scope, once in each:
//   VFO_RIGCTL_BUILD_NOTE(VFO_RIGCTL_BUILD_ID);
// Aligned as notes are, which the compiler would not do by itself for an
// object of this size.
#define VFO_RIGCTL_BUILD_NOTE(id)                        \
    [[gnu::section(".note.vfocontrol.build"), gnu::used, \
      gnu::aligned(4)]] constexpr rigctl_build::Note kRigctlBuildNote = rigctl_build::MakeNote(id)
