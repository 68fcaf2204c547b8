#pragma once
// A school subject: its slug.

#include "catalog/VD_SlugRecord.h"

class VD_Subject : public VD_SlugRecord {
public:
    using VD_SlugRecord::VD_SlugRecord;
};
