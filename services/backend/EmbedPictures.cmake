# Writes OUTPUT, a C++ source that holds every picture of FILES (the seeded catalog's, ITEM_ID.png)
# as bytes, in file name order. The pictures are drawn by item-art and kept in the source tree, so
# building the server needs no drawing code.
list(SORT FILES)
# Twenty-four bytes a line (CMake's expressions know no counted repeats).
set(line_of_bytes "")
foreach(i RANGE 1 24)
  string(APPEND line_of_bytes "0x[0-9a-f][0-9a-f],")
endforeach()
set(arrays "")
set(table "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${line_of_bytes})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "const unsigned char kPicture${index}[] = {\n${bytes}\n};\n\n")
  string(APPEND table "        {\"${name}\", {reinterpret_cast<const char*>(kPicture${index}), sizeof(kPicture${index})}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from services/backend/pictures/*.png by EmbedPictures.cmake.\n#include \"services/backend/CatalogPictures.h\"\n\nnamespace services::backend {\n\nnamespace {\n\n${arrays}}  // namespace\n\nconst std::vector<CatalogPicture>& CatalogPictures() {\n    static const std::vector<CatalogPicture> pictures = {\n${table}    };\n    return pictures;\n}\n\n}  // namespace services::backend\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
