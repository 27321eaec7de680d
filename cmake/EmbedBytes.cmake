# Writes a C++ source defining ${NAMESPACE}::${FUNCTION}() over the bytes of ${INPUT}, for data the
# program carries inside it (the bundled skin, the default list of banned terms).
# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAMESPACE=vendral::skin -DFUNCTION=Name -DHEADER=skin/x.h -P EmbedBytes.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE "${OUTPUT}.new" "// Generated from ${INPUT} by EmbedBytes.cmake; edit the input instead.
#include \"${HEADER}\"

namespace ${NAMESPACE} {
namespace {
constexpr std::uint8_t kBytes[] = {
    ${bytes}
};
}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return kBytes; }

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
