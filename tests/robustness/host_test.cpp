// The stand-in host's shared views stay inside their storage, whatever the class.
#include <gtest/gtest.h>

#include <stdexcept>

#include "standin.h"

using standin::Array;
using standin::ArrayClass;

TEST(StandinSharing, ViewsStayInsideTheStorage)
{
    struct Case {
        ArrayClass cls;
        std::size_t elements, offset, viewElements;
        bool fits;
    };
    // Offsets count doubles; the view's length counts elements of the array's class.
    const Case cases[] = {
        {ArrayClass::Double, 100, 90, 10, true},  {ArrayClass::Double, 100, 91, 10, false},
        {ArrayClass::Single, 100, 45, 10, true},  {ArrayClass::Single, 100, 90, 10, false},
        {ArrayClass::Logical, 80, 9, 8, true},    {ArrayClass::Logical, 80, 20, 8, false},
    };
    for (const Case &c : cases) {
        const Array a = Array::make(c.cls, 1, c.elements);
        if (c.fits) {
            const Array view = a.sharing(c.offset, 1, c.viewElements);
            EXPECT_EQ(view.data(), a.data() + c.offset);
        } else {
            EXPECT_THROW(a.sharing(c.offset, 1, c.viewElements), std::out_of_range)
                << "offset " << c.offset << " of " << c.elements;
        }
    }
}
