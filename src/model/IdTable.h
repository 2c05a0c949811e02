#pragma once
// Tables indexed by an id enum: one row per id, each row naming its id. An id's count is read off
// the enum itself, so an enumerator added later grows every table sized by it; a row left out
// leaves a default row behind that names the wrong id, which RowsInIdOrder reports at compile
// time when the table's static_assert calls it.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace id_table_detail {

// GCC and Clang spell a template argument that is a named enumerator `Enum::Name` in the
// function's signature, and a value no enumerator names as a cast, `(Enum)11`.
template <auto Value>
constexpr bool IsNamedEnumerator()
{
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::size_t argument = signature.rfind("Value = ");
    static_assert(argument != std::string_view::npos, "the compiler spells template arguments as GCC and Clang do");
    return signature[argument + std::string_view("Value = ").size()] != '(';
}

inline constexpr std::size_t MaxEnumerators = 64;

template <typename Enum, std::size_t... Values>
constexpr int NamedValuesFromZero(std::index_sequence<Values...>)
{
    constexpr std::array<bool, sizeof...(Values)> named{IsNamedEnumerator<static_cast<Enum>(Values)>()...};
    std::size_t count = 0;
    while (count < named.size() && named[count]) ++count;
    for (std::size_t value = count; value < named.size(); ++value)
        if (named[value]) return -1; // a gap: the ids are not 0, 1, 2 ...
    return count < named.size() ? static_cast<int>(count) : -1;
}

} // namespace id_table_detail

// The number of enumerators of an id enum whose enumerators are 0, 1, 2 ... without gaps.
template <typename Enum>
consteval int EnumeratorCount()
{
    constexpr int count =
        id_table_detail::NamedValuesFromZero<Enum>(std::make_index_sequence<id_table_detail::MaxEnumerators>());
    static_assert(count > 0, "an id enum numbers its enumerators 0, 1, 2 ... and has fewer than 64");
    return count;
}

template <typename Row, std::size_t Count, typename Id>
constexpr bool RowsInIdOrder(const std::array<Row, Count>& table, Id Row::*id)
{
    static_assert(Count == static_cast<std::size_t>(EnumeratorCount<Id>()), "an id table has one row per id");
    for (std::size_t index = 0; index < Count; ++index)
        if (static_cast<std::size_t>(table[index].*id) != index) return false;
    return true;
}

template <typename Row, std::size_t Count, typename Id>
constexpr const Row& RowOf(const std::array<Row, Count>& table, Id id)
{
    return table[static_cast<std::size_t>(id)];
}

// The columns of a row that has one value per id of `Id`, in id order. It is built from exactly
// that many values: a row written with one too few does not compile, where a plain array would
// quietly fill the missing columns with its first enumerator.
template <typename Value, typename Id>
class ColumnPerId {
public:
    static constexpr std::size_t Count = static_cast<std::size_t>(EnumeratorCount<Id>());

    template <typename... Values>
    constexpr ColumnPerId(Values... values) : values_{values...}
    {
        static_assert(sizeof...(Values) == Count, "a row has one value per id");
        static_assert((std::is_same_v<Values, Value> && ...), "the row's values are of its column type");
    }

    constexpr Value operator[](Id id) const { return values_[static_cast<std::size_t>(id)]; }

private:
    std::array<Value, Count> values_;
};
