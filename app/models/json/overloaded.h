#pragma once

// One visitor for std::visit made of several lambdas, each taking one alternative of the variant:
// std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value).
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without class template argument deduction for aggregates (clang 14).
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;
