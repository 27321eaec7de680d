# Writes a C++ source defining vendral::skin::${FUNCTION}() over the bytes of ${INPUT}.
# cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=Name -DHEADER=skin/x.h -P embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE "${OUTPUT}.new" "// Generated from ${INPUT} by embed_bytes.cmake; edit the input instead.
#include \"${HEADER}\"

namespace vendral::skin {
namespace {
constexpr std::uint8_t kBytes[] = {
    ${bytes}
};
}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return kBytes; }

}  // namespace vendral::skin
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
