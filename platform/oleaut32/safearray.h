/* What the variant functions ask of the safe arrays. */
#ifndef OLEAUT32_SAFEARRAY_H
#define OLEAUT32_SAFEARRAY_H

#include <oleauto.h>

namespace ole {

/* The change of type of a variant when the source or the target type has
   VT_ARRAY: a copy to the same type, the bytes of a VT_ARRAY|VT_UI1 as a
   BSTR, DISP_E_TYPEMISMATCH otherwise.  src is not by reference; out holds
   nothing that needs freeing and is written only on success. */
HRESULT change_array(const VARIANT *src, VARTYPE vt, VARIANT *out);

} // namespace ole

#endif
