# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the systemd user unit at install time, so that it names the prefix
# given to cmake --install --prefix. Takes IRLPT_SERVICE_IN, IRLPT_SERVICE_OUT
# and IRLPT_BINDIR (relative to the prefix).
#
# The paths go into the unit quoted, with what systemd would read otherwise
# escaped: a prefix may hold a space ("/opt/x y"), a % (a specifier to
# systemd), a quote or a backslash. (A $ is no variable in a path.)
function(irlpt_unit_quoted out path)
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "\"" "\\\"" path "${path}")
  string(REPLACE "%" "%%" path "${path}")
  set(${out} "\"${path}\"" PARENT_SCOPE)
endfunction()

set(bindir "${CMAKE_INSTALL_PREFIX}/${IRLPT_BINDIR}")
irlpt_unit_quoted(IRLPT_SERVICE_BIN "${bindir}/irlptd")
# The folder beside the program stays writable for diode.dat and stanje.dat
# (a "-" first: a folder that is not there is no reason not to start),
# except under the prefix /usr, a distribution's package: /usr/bin is the
# system's, nobody's data goes there, and the user gives --data-dir instead.
get_filename_component(real_bindir "${bindir}" ABSOLUTE)
if(real_bindir STREQUAL "/usr/bin" OR real_bindir STREQUAL "/bin")
  set(IRLPT_SERVICE_DATA_DIR_LINE
      "# ${real_bindir} is the system's: the data goes into a --data-dir of the user's own.")
else()
  irlpt_unit_quoted(data_dir "-${bindir}")
  set(IRLPT_SERVICE_DATA_DIR_LINE "ReadWritePaths=${data_dir}")
endif()
configure_file("${IRLPT_SERVICE_IN}" "${IRLPT_SERVICE_OUT}" @ONLY)
