# The sanitizer build's last test: shows every report that the programs
# left in REPORTS, removes it, and fails when there was one.  Reports left
# by an earlier run of single tests show here too.
#
# A warning that an allocation failed is no report: the run options make
# such an allocation fail as malloc fails, and the layer is held to what it
# does then (a WM_GETTEXT size beyond any memory, for one).
file(GLOB reports ${REPORTS}/*)
set(count 0)
foreach(report ${reports})
  file(READ ${report} text)
  string(REGEX REPLACE "==[^=\n]*==[0-9]+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n" ""
         rest "${text}")
  file(REMOVE ${report})
  if(rest MATCHES "[^ \t\r\n]")
    math(EXPR count "${count} + 1")
    message("---- ${report}\n${text}")
  endif()
endforeach()
if(count GREATER 0)
  message(FATAL_ERROR "${count} sanitizer report(s)")
endif()
message("No sanitizer report")
