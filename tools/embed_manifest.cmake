# Writes the manifest into a C++ source file, so that programs carry the list they were built with.
file(READ "${IN}" TEXT)
file(WRITE "${OUT}.tmp" "#include \"tools/manifest.h\"\nnamespace tools {\nconst std::string& builtInManifest() {\n    static const std::string text = R\"MANIFEST(${TEXT})MANIFEST\";\n    return text;\n}\n}  // namespace tools\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
