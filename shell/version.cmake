# Writes OUT with built_in::version(): VERSION, and the git description of SOURCE when SOURCE is
# a git checkout of its own (a tree unpacked from an archive inside another checkout is not).
set(text "${VERSION}")
if(EXISTS "${SOURCE}/.git")
  execute_process(COMMAND git -C "${SOURCE}" describe --tags --always --dirty
    OUTPUT_VARIABLE described RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND described)
    set(text "${VERSION} (${described})")
  endif()
endif()
file(WRITE "${OUT}.tmp" "namespace built_in {\nconst char* version() {\n    return \"${text}\";\n}\n}  // namespace built_in\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
