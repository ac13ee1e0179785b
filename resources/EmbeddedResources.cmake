# The editor's images are drawn at build time from the engine's own tables (wavetables, LFO tables,
# algorithm table) so they stay in step with them; the images and the fonts are compiled into
# korva_editor as byte arrays. Included before the layers: the editor and every layer above it wait
# for these files, and Ninja starts the jobs in the order they are declared, so the generator's
# compile goes first.
set(korva_resource_dir ${KORVA_ROOT}/resources)
set(korva_resource_out ${CMAKE_BINARY_DIR}/resources)
file(GLOB korva_generator_sources CONFIGURE_DEPENDS ${korva_resource_dir}/generator/*.cpp)
set(korva_fonts
  ${korva_resource_dir}/fonts/Roboto-Regular.ttf
  ${korva_resource_dir}/fonts/RobotoMono-Regular.ttf
  ${korva_resource_dir}/fonts/RobotoCondensed-Light.ttf
  ${korva_resource_dir}/fonts/forkawesome-webfont.ttf)

add_executable(korva-resource-generator ${korva_generator_sources})
# GCC 12 reports overlapping copies inside std::string concatenation that cannot happen (its
# bug 105329); the generator builds many such strings.
target_compile_options(korva-resource-generator PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
target_link_libraries(korva-resource-generator PRIVATE korva_engine korva_toolkit)

set(korva_resource_sources ${korva_resource_out}/EmbeddedImages.cpp ${korva_resource_out}/EmbeddedFonts.cpp)
add_custom_command(
  OUTPUT ${korva_resource_sources}
  COMMAND korva-resource-generator ${korva_resource_dir}/fonts ${korva_resource_out}
  DEPENDS korva-resource-generator ${korva_fonts}
  COMMENT "Drawing the editor's images and embedding the fonts"
  VERBATIM)
add_custom_target(korva_resources DEPENDS ${korva_resource_sources})

# Compiles the generated files into the editor library, once it exists.
function(korva_embed_resources target)
  target_sources(${target} PRIVATE ${korva_resource_sources})
  # Each generated file names its arrays alike, and the fonts' file is large: they compile on their own.
  set_source_files_properties(${korva_resource_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_dependencies(${target} korva_resources)
endfunction()
