#pragma once
// A chapter of a school subject: its slug.

#include "catalog/VD_SlugRecord.h"

class VD_Chapter : public VD_SlugRecord {
public:
    using VD_SlugRecord::VD_SlugRecord;
};
