# Turns WordNet's exception lists (form base [base...] a line) into the irregular-forms table
# compiled into the translation library: each line gains the word class it came from, v, n,
# a or r, and lines with an underscore (multi-word forms) or a form equal to its base go.
#   cmake -DOUT=file.cpp -DVERB=verb.exc -DNOUN=noun.exc -DADJ=adj.exc -DADV=adv.exc -P this
set(table "")
foreach(pair "v;${VERB}" "n;${NOUN}" "a;${ADJ}" "r;${ADV}")
    list(GET pair 0 kind)
    list(GET pair 1 file)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "${file} not found (Debian package wordnet-base)")
    endif()
    file(STRINGS "${file}" lines REGEX "^[a-z'-]+ [a-z' -]+$")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^[^ ]+" form "${line}")
        string(REGEX REPLACE "^[^ ]+ " "" bases "${line}")
        if(NOT bases STREQUAL form)
            string(APPEND table "${kind} ${line}\n")
        endif()
    endforeach()
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from WordNet's exception lists; see dist/copyright for their licence.\n"
    "namespace glossaro {\nextern const char* const IrregularFormsTable;\n"
    "const char* const IrregularFormsTable = R\"table(${table})table\";\n}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
