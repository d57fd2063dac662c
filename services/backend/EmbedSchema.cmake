# Writes OUTPUT, a C++ source that holds every schema file of FILES as a raw string, in file name order.
list(SORT FILES)
set(body "")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} text)
  string(APPEND body "    {\"${name}\", R\"schema(${text})schema\"},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from services/backend/schema/*.sql by EmbedSchema.cmake.\n#include \"services/backend/Schema.h\"\n\nnamespace services::backend {\n\nconst std::vector<SchemaFile>& SchemaFiles() {\n    static const std::vector<SchemaFile> files = {\n${body}    };\n    return files;\n}\n\n}  // namespace services::backend\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
