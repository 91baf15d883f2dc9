# Boost header trees for the configure tests, included by them.

# Writes <tree>/boost/version.hpp of a release (108600 is 1.86.0).
function(write_version tree macro)
  math(EXPR major "${macro} / 100000")
  math(EXPR minor "${macro} / 100 % 1000")
  file(WRITE "${tree}/boost/version.hpp"
       "#ifndef BOOST_VERSION_HPP\n#define BOOST_VERSION_HPP\n#define BOOST_VERSION ${macro}\n"
       "#define BOOST_LIB_VERSION \"${major}_${minor}\"\n#endif\n")
endfunction()

# Makes <tree> the headers under <headers> (this machine's), linked entry by
# entry, but for the version header, which says the release <macro>.
function(relabelled_boost tree headers macro)
  file(MAKE_DIRECTORY "${tree}/boost")
  file(GLOB entries RELATIVE "${headers}/boost" "${headers}/boost/*")
  foreach(entry ${entries})
    if(NOT entry STREQUAL "version.hpp")
      file(CREATE_LINK "${headers}/boost/${entry}" "${tree}/boost/${entry}" SYMBOLIC)
    endif()
  endforeach()
  write_version("${tree}" ${macro})
endfunction()
