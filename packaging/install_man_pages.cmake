# Run by cmake --install: writes each man page with the paths of the prefix being installed to,
# gzipped as Debian keeps them. Set by the caller: version, datadir, mandir, pages, work.
find_program(GZIP gzip REQUIRED)
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(DATA_DIR "${prefix}/${datadir}")
set(VERSION "${version}")
# One folder per target tree: the package and a DESTDIR install may run at the same time.
string(MD5 tree "$ENV{DESTDIR}${prefix}")
set(work "${work}/${tree}")
file(MAKE_DIRECTORY "${work}")
foreach(page ${pages})
  get_filename_component(name "${page}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${page}" "${work}/${name}" @ONLY)
  # -n: no name or time stamp inside, so the same page gives the same bytes.
  execute_process(COMMAND "${GZIP}" -9nf "${work}/${name}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${name} failed")
  endif()
  file(INSTALL "${work}/${name}.gz" DESTINATION "${prefix}/${mandir}/man1"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
