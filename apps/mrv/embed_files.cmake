# cmake -DROOT=dir -DOUT=file.cpp -DNAME=symbol -P embed_files.cmake: every file under ROOT as a table of
# {path relative to ROOT, text} in a C++ source (the starter game of `mrv new`).
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
set(body "// Generated from ${ROOT}.\n#include \"apps/mrv/embedded_files.h\"\nnamespace mrv::app {\nextern const EmbeddedFile ${NAME}[] = {\n")
foreach(f ${files})
  file(READ ${ROOT}/${f} text)
  string(APPEND body "  {\"${f}\", R\"MRVFILE(${text})MRVFILE\"},\n")
endforeach()
string(APPEND body "  {nullptr, nullptr}};\n}\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
