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
# (a "-" first: a folder that is not there is no reason not to start)
irlpt_unit_quoted(IRLPT_SERVICE_DATA_DIR "-${bindir}")
configure_file("${IRLPT_SERVICE_IN}" "${IRLPT_SERVICE_OUT}" @ONLY)
