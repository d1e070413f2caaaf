# Warning settings on top of -Wall -Wextra.

# GCC 12's -Wrestrict reports overlapping copies inside libstdc++'s own
# std::string code (inlined operator+ and replace at -O2) where none can
# happen; the reports point into the standard headers, not at our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  add_compile_options(-Wno-restrict)
endif()

if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
