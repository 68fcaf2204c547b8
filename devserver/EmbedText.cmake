# Writes a header that holds the text of INPUT as the constant NAME, so that a program carries
# its data files inside it: cmake -DINPUT=… -DOUTPUT=… -DNAME=… -P EmbedText.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")EMBED\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the raw-string end )EMBED\" and cannot be embedded")
endif()
file(WRITE "${OUTPUT}.tmp"
     "// Made at build time from ${INPUT}; edit that file instead.\n#pragma once\n\n"
     "inline constexpr const char ${NAME}[] = R\"EMBED(${text})EMBED\";\n")
# Rewritten only when it changes, so that its users are not rebuilt for nothing.
configure_file("${OUTPUT}.tmp" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.tmp")
