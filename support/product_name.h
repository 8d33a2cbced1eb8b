// The product's name, spelled once for every title, caption, link and group
// that carries it. A macro so that longer literals can be joined to it.
#pragma once

#define VELKARIS_PRODUCT_NAME L"Velkaris - Zodov a Zaded"

inline constexpr const wchar_t* product_name = VELKARIS_PRODUCT_NAME;
