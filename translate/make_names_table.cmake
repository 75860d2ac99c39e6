# Compiles the list of names and their established Russian forms (dist/data/names.tsv) into the
# translation library, so that every data folder, old or new, writes names the same way.
#   cmake -DIN=names.tsv -DOUT=file.cpp -P this
file(READ "${IN}" names)
file(WRITE "${OUT}.tmp" "// Generated from dist/data/names.tsv.\n"
    "namespace glossaro {\nextern const char* const NamesTable;\n"
    "const char* const NamesTable = R\"names(${names})names\";\n}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
