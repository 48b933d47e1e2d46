# The hardening Debian builds its packages with, for the program's own code:
# the stack protector and the checked variants of the C library's string
# and memory functions (which need the optimiser, so not in Debug builds),
# and, where the linker writes ELF files, relocations made read-only after
# start-up with every symbol bound at once. MinGW's linker knows no -z
# options (its executables get their protections from --dynamicbase and
# --nxcompat, on by default), and MSVC has flags of its own.
function(tavrel_hardening target)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  target_compile_options(${target} PRIVATE -fstack-protector-strong
                         $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "EXECUTABLE")
    return()
  endif()
  if(WIN32)
    # MinGW's stack protector lives in libssp, which the driver adds.
    target_link_options(${target} PRIVATE -fstack-protector-strong)
  elseif(NOT APPLE)
    target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
  endif()
endfunction()
