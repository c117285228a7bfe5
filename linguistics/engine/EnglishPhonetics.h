// The English phonetic rules, letters and weights, and the building of the
// letter-pair alphabet and sound-class buckets from a word list. Used by the
// data generators and the tests to make "engphon.env".
#pragma once

#include <string>
#include <vector>

#include "linguistics/engine/DataWriters.h"

namespace lingeng {
namespace english {

writers::PhoneticSpec BaseSpec();
// Collects the letter pairs the words use and splits their sound-class
// sequences into buckets of about bucketWords words; the finished description
// becomes the current environment.
bool FinishSpec(writers::PhoneticSpec* spec, const std::vector<std::string>& normalizedWords, size_t bucketWords,
                std::string* error);

}  // namespace english
}  // namespace lingeng
