// oleaut32 stand-in of the platform layer: BSTRs (bstr.cpp), variants
// (variant.cpp), the conversion engine (engine.cpp) and its exports
// (convert.cpp), the floating core and its exports (real.cpp), the
// calendar core (calendar_core.cpp), the VT_DATE exports (date.cpp), the
// calendar records (calendar.cpp) and date texts (datetext.cpp), number
// parsing (parse.cpp), currency and decimal arithmetic (arith.cpp), safe
// arrays (safearray.cpp) and the standard font object (font.cpp).
// docs/oleaut32.md states the rules as built.
