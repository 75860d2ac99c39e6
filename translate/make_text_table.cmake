# Compiles a list of our own from dist/data (the names and their established Russian forms, the
# senses of documentation) into the translation library as one string, so that every data
# folder, old or new, reads it the same way.
#   cmake -DIN=list.tsv -DOUT=file.cpp -DVAR=NameOfTheString -P this
file(READ "${IN}" text)
get_filename_component(from "${IN}" NAME)
file(WRITE "${OUT}.tmp" "// Generated from dist/data/${from}.\n"
    "namespace glossaro {\nextern const char* const ${VAR};\n"
    "const char* const ${VAR} = R\"table(${text})table\";\n}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
