# What `cmake --install` puts on a Debian system, and the .deb that CPack makes of it
# (tools/package.sh). The programs go to /usr/lib/gai-exam with links from /usr/bin; as the
# programs keep their data in their own folder, that folder holds links to the database under
# /var/lib/gai-exam and to the configuration under /etc/gai-exam (packaging/debian/README.Debian).

set(GAI_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(GAI_STAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
set(GAI_PROGRAM_DIR lib/gai-exam)

# Links, made in the build folder and installed as links. /usr/bin -> /usr/lib stays within
# /usr and is relative; the data links cross to /var and /etc and are absolute.
file(MAKE_DIRECTORY ${GAI_STAGE_DIR}/bin ${GAI_STAGE_DIR}/program)
foreach(program gai-exam gai-admin gai-office)
    file(CREATE_LINK ../${GAI_PROGRAM_DIR}/${program} ${GAI_STAGE_DIR}/bin/${program} SYMBOLIC)
endforeach()
file(CREATE_LINK /var/lib/gai-exam/gai.sqlite ${GAI_STAGE_DIR}/program/gai.sqlite SYMBOLIC)
file(CREATE_LINK /etc/gai-exam/gai.conf ${GAI_STAGE_DIR}/program/gai.conf SYMBOLIC)

# Manual pages and the changelog compressed as Debian wants them (-n: no name or time inside,
# so the package is the same from one build to the next).
# The Russian manual pages (man/ru/) keep their folder in the stage.
set(GAI_COMPRESSED)
file(MAKE_DIRECTORY ${GAI_STAGE_DIR}/ru)
foreach(source man/gai-exam.1 man/gai-admin.1 man/gai-office.1 man/ru/gai-exam.1 man/ru/gai-admin.1
               man/ru/gai-office.1 debian/changelog)
    get_filename_component(name ${source} NAME)
    string(REGEX MATCH "^man/ru/" russian ${source})
    set(compressed ${GAI_STAGE_DIR}/${name}.gz)
    if(russian)
        set(compressed ${GAI_STAGE_DIR}/ru/${name}.gz)
    endif()
    add_custom_command(OUTPUT ${compressed}
                       COMMAND gzip -9n -c ${GAI_PACKAGE_DIR}/${source} > ${compressed}
                       DEPENDS ${GAI_PACKAGE_DIR}/${source}
                       VERBATIM)
    list(APPEND GAI_COMPRESSED ${compressed})
endforeach()
add_custom_target(gai_package_files ALL DEPENDS ${GAI_COMPRESSED})

install(TARGETS gai-exam gai-admin gai-office RUNTIME DESTINATION ${GAI_PROGRAM_DIR})
install(PROGRAMS ${GAI_PACKAGE_DIR}/daily-backup DESTINATION ${GAI_PROGRAM_DIR})
install(FILES ${GAI_STAGE_DIR}/program/gai.sqlite ${GAI_STAGE_DIR}/program/gai.conf DESTINATION ${GAI_PROGRAM_DIR})
install(FILES ${GAI_STAGE_DIR}/bin/gai-exam ${GAI_STAGE_DIR}/bin/gai-admin ${GAI_STAGE_DIR}/bin/gai-office DESTINATION bin)
install(FILES ${GAI_PACKAGE_DIR}/gai.conf DESTINATION /etc/gai-exam)
install(FILES ${GAI_PACKAGE_DIR}/systemd/gai-exam-backup.service ${GAI_PACKAGE_DIR}/systemd/gai-exam-backup.timer
        DESTINATION /lib/systemd/system)
# Each program with a menu entry has its desktop entry, AppStream entry and icon.
foreach(program GaiExam:gai-exam GaiOffice:gai-office)
    string(REPLACE ":" ";" parts ${program})
    list(GET parts 0 id)
    list(GET parts 1 icon)
    install(FILES ${GAI_PACKAGE_DIR}/ru.gaiexam.${id}.desktop DESTINATION share/applications)
    install(FILES ${GAI_PACKAGE_DIR}/ru.gaiexam.${id}.metainfo.xml DESTINATION share/metainfo)
    install(FILES ${GAI_PACKAGE_DIR}/icons/${icon}.svg DESTINATION share/icons/hicolor/scalable/apps)
    foreach(size 48 128)
        install(FILES ${GAI_PACKAGE_DIR}/icons/${icon}-${size}.png
                DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${icon}.png)
    endforeach()
endforeach()
install(FILES ${GAI_STAGE_DIR}/gai-exam.1.gz ${GAI_STAGE_DIR}/gai-admin.1.gz ${GAI_STAGE_DIR}/gai-office.1.gz
        DESTINATION share/man/man1)
install(FILES ${GAI_STAGE_DIR}/ru/gai-exam.1.gz ${GAI_STAGE_DIR}/ru/gai-admin.1.gz ${GAI_STAGE_DIR}/ru/gai-office.1.gz
        DESTINATION share/man/ru/man1)
install(FILES ${GAI_PACKAGE_DIR}/debian/copyright ${GAI_PACKAGE_DIR}/debian/README.Debian
              ${GAI_STAGE_DIR}/changelog.gz
        DESTINATION share/doc/gai-exam)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gai-exam)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "gai-exam developers <gai-exam@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "multiple-choice theory exam of a traffic police office
The program with which a traffic police office holds the theory exam:
examinees sign in and answer multiple-choice questions, staff keep the
users and the questions. One workstation keeps its data in an embedded
SQLite database under /var/lib/gai-exam, writable by the group gai-exam;
several workstations share a PostgreSQL server.
.
gai-office, the examiner's desk, keeps the journal of recorded exams,
prints their protocols and reports the exams and pass rate by period.
gai-admin prepares the database from the command line and backs it up;
a daily systemd timer keeps the newest 14 copies.")
# Found by dpkg-shlibdeps: Qt, libsodium, SQLite. The SQL drivers, the windowing plugins and the
# image readers of the pictures offices keep (WebP and TIFF in qt6-image-formats-plugins, SVG in
# libqt6svg6) are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-image-formats-plugins, libqt6svg6, adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${GAI_PACKAGE_DIR}/debian/postinst ${GAI_PACKAGE_DIR}/debian/prerm ${GAI_PACKAGE_DIR}/debian/postrm
    ${GAI_PACKAGE_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
