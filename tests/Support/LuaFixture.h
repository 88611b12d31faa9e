#pragma once
// A fresh lua_State per test with helpers to run a chunk and read the error.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

class LuaFixture : public ::testing::Test {
protected:
    LuaFixture();
    ~LuaFixture() override;

    // Runs code; returns the error text, or "" when it succeeded.
    std::string Run(const std::string& code);
    // Runs "return <expression>" and returns its value as text.
    std::string Eval(const std::string& expression);

    lua_State* L;
};
