# The spelling lexicon ships ready to read (spell/LexiconImage.h): spell_lexicon_builder, built
# from the word tables and the rules that inflect them, writes its image at build time, and the
# spell library embeds that file (spell/PrebuiltLexicon.S). So the image always matches the
# tables and rules being built, and none is kept in the repository.
#
# The sources the builder needs are compiled once, as nolvar_spell_lexicon, which the spell
# library takes in too (nolvar_module's EXCLUDE). A source the lexicon's build comes to need
# joins this list.
set(NOLVAR_SPELL_LEXICON_SOURCES Inflection.cpp LexiconBuild.cpp LexiconImage.cpp PluralEndings.cpp Prefixes.cpp
                                 SpellCompositions.cpp SpellLetters.cpp SpellUnicodeTables.cpp Stress.cpp WordTableRows.cpp
                                 WordTables.cpp)
list(TRANSFORM NOLVAR_SPELL_LEXICON_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/spell/ OUTPUT_VARIABLE spell_lexicon_paths)
add_library(nolvar_spell_lexicon OBJECT ${spell_lexicon_paths})
target_include_directories(nolvar_spell_lexicon PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(nolvar_spell_lexicon PUBLIC nolvar_core)
target_compile_options(nolvar_spell_lexicon PRIVATE ${NOLVAR_WARNINGS})

add_executable(spell_lexicon_builder ${PROJECT_SOURCE_DIR}/spell/builder/main.cpp)
target_link_libraries(spell_lexicon_builder PRIVATE nolvar_spell_lexicon nolvar_core)
target_compile_options(spell_lexicon_builder PRIVATE ${NOLVAR_WARNINGS})

set(NOLVAR_SPELL_LEXICON_IMAGE ${CMAKE_BINARY_DIR}/spell/lexicon-image.bin)
add_custom_command(OUTPUT ${NOLVAR_SPELL_LEXICON_IMAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/spell
                   COMMAND spell_lexicon_builder ${NOLVAR_SPELL_LEXICON_IMAGE}
                   DEPENDS spell_lexicon_builder
                   COMMENT "Writing the spelling lexicon's image")
set_source_files_properties(${NOLVAR_SPELL_LEXICON_IMAGE} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
set_source_files_properties(${PROJECT_SOURCE_DIR}/spell/PrebuiltLexicon.S PROPERTIES
                            OBJECT_DEPENDS ${NOLVAR_SPELL_LEXICON_IMAGE}
                            COMPILE_DEFINITIONS NOLVAR_LEXICON_IMAGE="${NOLVAR_SPELL_LEXICON_IMAGE}")
