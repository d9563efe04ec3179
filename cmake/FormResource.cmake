# Form resources: qn_form_resource(Target ResourceName DfmFile) builds a stored form into a program.
# At build time the .dfm file becomes a generated C++ source that registers its text under
# ResourceName (host/classes/FormResources.h); the source is compiled into Target itself, so the
# linker keeps the registration; Target must link QnPins::host. Run as a script (-P), this file
# writes that source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${Input}" Hex HEX)
  string(LENGTH "${Hex}" HexLength)
  set(Lines "")
  set(Offset 0)
  while(Offset LESS HexLength)
    string(SUBSTRING "${Hex}" ${Offset} 64 Chunk)
    string(REGEX REPLACE "(..)" "\\\\x\\1" Chunk "${Chunk}")
    string(APPEND Lines "    \"${Chunk}\"\n")
    math(EXPR Offset "${Offset} + 64")
  endwhile()
  if(Lines STREQUAL "")
    set(Lines "    \"\"\n")
  endif()
  file(WRITE "${Output}.tmp"
    "// Generated from ${Input} by cmake/FormResource.cmake; do not edit.\n"
    "#include \"host/classes/FormResources.h\"\n\n"
    "namespace {\n"
    "const char Text[] =\n${Lines};\n"
    "const QnHost::TFormResourceRegistration Registration(\"${ResourceName}\", {Text, sizeof Text - 1});\n"
    "} // namespace\n")
  file(COPY_FILE "${Output}.tmp" "${Output}" ONLY_IF_DIFFERENT)
  file(REMOVE "${Output}.tmp")
  return()
endif()

function(qn_form_resource Target ResourceName DfmFile)
  # This file is also the script that writes the source; found from here, so that the function
  # works when called from a project that uses QnPins as a subproject or as a package.
  set(QnFormResourceScript "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  get_filename_component(Dfm "${DfmFile}" ABSOLUTE)
  set(Source "${CMAKE_CURRENT_BINARY_DIR}/${Target}_${ResourceName}.dfm.cpp")
  add_custom_command(
    OUTPUT "${Source}"
    COMMAND "${CMAKE_COMMAND}" -DInput=${Dfm} -DOutput=${Source} -DResourceName=${ResourceName}
            -P "${QnFormResourceScript}"
    DEPENDS "${Dfm}" "${QnFormResourceScript}"
    COMMENT "Form resource ${ResourceName} from ${DfmFile}"
    VERBATIM)
  target_sources(${Target} PRIVATE "${Source}")
endfunction()
