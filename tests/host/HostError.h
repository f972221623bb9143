// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

// A failure the test host reports on stderr before leaving with a non-zero status.
class HostError : public std::runtime_error
{
public:
    explicit HostError (const std::string& message) : std::runtime_error (message) {}
};
