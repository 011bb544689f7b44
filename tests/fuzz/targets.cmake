# The fuzz targets, one line each: the name (its source tests/fuzz/<name>.cpp
# and its seed corpus tests/fuzz/corpus/<name>/) and the layer libraries
# whose sources it is built with.
vole_fuzz_target(number_text LAYER oleaut32 kernel32 ntdll)
vole_fuzz_target(parsed_number LAYER oleaut32 kernel32 ntdll)
vole_fuzz_target(date_text LAYER oleaut32 kernel32 ntdll)
vole_fuzz_target(format LAYER oleaut32 kernel32 ntdll)
vole_fuzz_target(command_line)
vole_fuzz_target(resource_image)
vole_fuzz_target(find_test LAYER kernel32 ntdll)
vole_fuzz_target(code_pages LAYER kernel32 ntdll)
vole_fuzz_target(icon_resource)
vole_fuzz_target(dialog_template LAYER user32 gdi32 advapi32 common kernel32 ntdll)
