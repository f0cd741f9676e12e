# Run by cmake --install: writes the menu launcher and the menu entry for the prefix being
# installed to, then installs them. The paths go into a shell script and a desktop entry
# quoted, so an unusual prefix can only name a folder, never change a command.

function(vistalou_full_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

vistalou_full_path(bindir "${VISTALOU_BINDIR}")
vistalou_full_path(libexecdir "${VISTALOU_LIBEXECDIR}")
vistalou_full_path(datadir "${VISTALOU_DATADIR}")
set(programme "${bindir}/vistalou")
set(lanceur "${libexecdir}/vistalou/vistalou-menu")
set(images "${datadir}/vistalou/images")

foreach(chemin IN ITEMS "${programme}" "${lanceur}" "${images}")
    if(chemin MATCHES "[\n\r]")
        message(FATAL_ERROR "The install prefix holds a line break: ${chemin}")
    endif()
endforeach()

# Inside single quotes the shell takes everything literally except the quote itself.
function(vistalou_shell_quote out text)
    string(REPLACE "'" "'\\''" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
vistalou_shell_quote(VISTALOU_PROGRAMME "${programme}")
vistalou_shell_quote(VISTALOU_IMAGES "${images}")

# A desktop entry's Exec is a string (backslashes doubled) holding a command line, in which
# a path with other characters than these is double-quoted with " ` $ \ escaped, and % is %%.
if(lanceur MATCHES "^[A-Za-z0-9/._+-]+$")
    set(VISTALOU_EXEC "${lanceur}")
else()
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${lanceur}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(VISTALOU_EXEC "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" VISTALOU_TRYEXEC "${programme}")

# One folder per destination (DESTDIR and prefix), so that installs from one build to
# different places, CPack's among them, never write each other's files, even at once.
string(MD5 cle "$ENV{DESTDIR}\n${CMAKE_INSTALL_PREFIX}")
set(travail "${VISTALOU_WORK}/${cle}")
configure_file("${VISTALOU_SOURCE}/vistalou-menu.in" "${travail}/vistalou-menu" @ONLY)
configure_file("${VISTALOU_SOURCE}/vistalou.desktop.in" "${travail}/vistalou.desktop"
    @ONLY)

file(INSTALL "${travail}/vistalou-menu" DESTINATION "${libexecdir}/vistalou"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
file(INSTALL "${travail}/vistalou.desktop" DESTINATION "${datadir}/applications")
