# Writes a text file into a C++ source file as the body of built_in::FUNC, so that programs carry
# the manifest and the words table they were built with.
file(READ "${IN}" TEXT)
file(WRITE "${OUT}.tmp" "#include <string>\nnamespace built_in {\nconst std::string& ${FUNC}() {\n    static const std::string text = R\"EMBEDDED(${TEXT})EMBEDDED\";\n    return text;\n}\n}  // namespace built_in\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
