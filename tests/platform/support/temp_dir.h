#pragma once

// The platform tests' name for the shared temporary test folder.

#include "support/temp_folder.h"

class TempDir : public test_support::TempFolder {
public:
    TempDir() : test_support::TempFolder("platform_test") {}
};
