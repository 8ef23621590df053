# What ships beside the code. The build tree has the installed layout, so the program finds its files the same way in both:
#   share/corvane/resources/   the resource modules
#   share/corvane/home/        data/, from which a new home is seeded
#   share/corvane/help/        the guides of docs/, which Help shows
set(share "${PROJECT_BINARY_DIR}/share/corvane")

file(GLOB_RECURSE resources CONFIGURE_DEPENDS src/*.xml src/*.txt src/*.svg src/*.qss src/*.wav)
add_custom_command(
  OUTPUT "${PROJECT_BINARY_DIR}/resources.stamp"
  COMMAND "${PROJECT_SOURCE_DIR}/tools/pack-resources" $<TARGET_FILE:Qt6::rcc> "${share}/resources"
  COMMAND ${CMAKE_COMMAND} -E touch "${PROJECT_BINARY_DIR}/resources.stamp"
  DEPENDS ${resources} tools/pack-resources tools/resource_modules.py
  COMMENT "Packing the resource modules")

file(GLOB_RECURSE seeds CONFIGURE_DEPENDS data/*)
file(MAKE_DIRECTORY "${share}/home")
if(seeds)
  add_custom_command(
    OUTPUT "${PROJECT_BINARY_DIR}/home.stamp"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/data" "${share}/home"
    COMMAND ${CMAKE_COMMAND} -E touch "${PROJECT_BINARY_DIR}/home.stamp"
    DEPENDS ${seeds}
    COMMENT "Copying the files that seed a home")
  set(home_stamp "${PROJECT_BINARY_DIR}/home.stamp")
endif()

file(GLOB_RECURSE guides CONFIGURE_DEPENDS docs/*.md docs/*.png)
add_custom_command(
  OUTPUT "${PROJECT_BINARY_DIR}/help.stamp"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/docs" "${share}/help"
  COMMAND ${CMAKE_COMMAND} -E touch "${PROJECT_BINARY_DIR}/help.stamp"
  DEPENDS ${guides}
  COMMENT "Copying the guides that Help shows")

add_custom_target(shipped_files ALL DEPENDS "${PROJECT_BINARY_DIR}/resources.stamp" ${home_stamp}
                                            "${PROJECT_BINARY_DIR}/help.stamp")
add_dependencies(platform shipped_files)

install(DIRECTORY "${share}" DESTINATION share)
install(FILES src/branding/corvane.desktop DESTINATION share/applications)
install(FILES src/branding/app_icon.svg DESTINATION share/icons/hicolor/scalable/apps RENAME corvane.svg)
