// HTML entities in Markdown text and link destinations.
#pragma once

#include <md4c.h>

#include <string>
#include <string_view>

// The character an entity ("&amp;", "&#65;") stands for, as UTF-8; one it does not know as
// written.
std::string decodeEntity(std::string_view entity);

// A link's destination as the reader should see it: entities decoded, and a control character
// (which would break the line it stands in) written as a URL writes it, %0A. all is the
// attribute's text, cut to the input where it runs past it.
std::string attributeText(const MD_ATTRIBUTE& attribute, std::string_view all);
