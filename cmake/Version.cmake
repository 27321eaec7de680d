# The project version (project() in the top CMakeLists.txt) is the one place the version is set.
# Programs read it through compile definitions on the one source file that reports it; the
# package, the metainfo, the man pages and the changelog are configured from it (Install.cmake).

# Who makes the program: the package's vendor, the Windows programs' company and copyright holder.
set(VENDRAL_VENDOR "The Vendral developers")

# Gives `source` (a file of the calling folder) VENDRAL_VERSION ("3.51.0") and
# VENDRAL_VERSION_MAJOR_MINOR ("3.51", the window title's version) as string literals.
function(vendral_define_version source)
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS
    VENDRAL_VERSION="${PROJECT_VERSION}"
    VENDRAL_VERSION_MAJOR_MINOR="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endfunction()
