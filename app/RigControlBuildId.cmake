# cmake -DROOT=<source root> -DINPUTS=<list file> -DTOOLCHAIN=<file> -DOUT=<header> -P RigControlBuildId.cmake
#
# The build identifier that the program and its modules (rig control, the
# window) compare before a module is loaded (app/RigControlBuildNote.h): a
# digest of every source they are built from (named relative to the source root, so the
# folder a build is made in does not count) and of the toolchain and flags
# they are built with. Nothing of the time or the machine goes in: the same
# sources built alike give the same identifier, as reproducible builds need,
# and any change to them gives a new one. The header is rewritten only when
# the identifier changes, so that a touched file recompiles nothing.

file(STRINGS ${INPUTS} inputs)
set(digest "")
foreach(input IN LISTS inputs)
  file(SHA256 ${input} hash)
  file(RELATIVE_PATH name ${ROOT} ${input})
  string(APPEND digest "${name} ${hash}\n")
endforeach()
file(SHA256 ${TOOLCHAIN} hash)
string(APPEND digest "toolchain ${hash}\n")
string(SHA256 id "${digest}")
string(SUBSTRING ${id} 0 32 id)

file(WRITE ${OUT}.new
  "#pragma once\n"
  "// Made by app/RigControlBuildId.cmake: the digest of the sources and the toolchain.\n"
  "#define VFO_RIGCTL_BUILD_ID \"${id}\"\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
