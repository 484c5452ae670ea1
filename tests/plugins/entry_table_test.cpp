// Every compiled entry of entries.txt as a host sees it, one row of one table each
// (gateway/entries.h, through interfaces.h): its file exports exactly mexFunction and
// mexfilerequiredapiversion, in both flavours; its version report gives the release and the
// target API of its line; and a wrong count is refused with the host's fixed message before
// anything is created or an argument changes: the argument count first, then the result count,
// for the plug-ins and the array entries, which check both; the result count for the layer's
// entries, which refuse a wrong argument count themselves, as their last result.
#include <string>
#include <vector>

#include "expect.h"
#include "host_calls.h"

using namespace ringtest;

namespace {

class Entry : public ::testing::TestWithParam<const Interface *> {};

std::string entryName(const ::testing::TestParamInfo<const Interface *> &info) { return info.param->name; }

// The release code and target API the version report gives for a line's API.
std::uint32_t releaseFor(int api) { return api == 73 ? 0x2020Au : 0x2018Bu; }
std::uint32_t apiFor(int api) { return api == 73 ? 0x07300000u : 0x08000000u; }

}  // namespace

TEST_P(Entry, ExportsAndReportsItsVersion)
{
    const Interface &e = *GetParam();
    EXPECT_ENTRY_POINTS_ONLY(standinPath(e.name));
    EXPECT_EQ(plugin(e.name).releaseCode(), releaseFor(e.api));
    EXPECT_EQ(plugin(e.name).targetApi(), apiFor(e.api));
#ifdef RINGMECH_HAVE_OCTAVE
    EXPECT_ENTRY_POINTS_ONLY(octavePath(e.name));
    const standin::Plugin octave(octavePath(e.name));  // nothing called but the version report
    EXPECT_EQ(octave.releaseCode(), releaseFor(e.api));
    EXPECT_EQ(octave.targetApi(), apiFor(e.api));
#else
    SKIP_OR_FAIL_IN_CI("Octave flavour not built: its file was not checked");
#endif
}

TEST_P(Entry, RefusesAWrongCount)
{
    const Interface &e = *GetParam();
    const std::string inputs = "Incorrect number of input arguments.";
    const std::string outputs = "Incorrect number of output arguments.";
    const int nin = e.argumentCount, nout = e.resultCount;
    struct Case {
        int nrhs, nlhs;
        const std::string *message;
    };
    std::vector<Case> cases = {{nin, 0, &outputs}, {nin, nout - 1, &outputs}, {nin, nout + 1, &outputs}};
    if (e.folder != FOLDER_LAYER) {
        const std::vector<Case> counts = {{nin - 1, nout, &inputs}, {nin + 1, nout, &inputs},
                                          {0, nout, &inputs},       {nin - 1, 0, &inputs},
                                          {nin + 2, nout + 1, &inputs}, {nin, 1, &outputs}};
        cases.insert(cases.end(), counts.begin(), counts.end());
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nrhs << " arguments, " << c.nlhs << " results");
        std::vector<Array> args;
        for (int k = 0; k < c.nrhs; ++k) args.push_back(Array::row(garbage(80)));
        const Values before = valuesOf(args);
        const CallResult r = plugin(e.name).call(c.nlhs, args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, *c.message);
        EXPECT_EQ(r.identifier, "");
        EXPECT_TRUE(r.results.empty());
        EXPECT_TRUE(r.created.empty()) << r.created.size() << " results created";
        EXPECT_PRED_FORMAT2(sameBitsVectors, valuesOf(args), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, Entry, ::testing::ValuesIn(RING_INTERFACES), entryName);

// The export reader reads a whole table: the stand-in host exports every host function.
TEST(EntryFiles, TheHostsExportTableIsReadWhole)
{
    const ExportTable host = exportsOf(RINGMECH_HOST_FILE);
    ASSERT_TRUE(host.read) << RINGMECH_HOST_FILE << ": " << host.error;
    EXPECT_EQ(host.names.count("mxCreateDoubleMatrix"), 1u) << RINGMECH_HOST_FILE;
    EXPECT_EQ(host.names.count("mexErrMsgIdAndTxt"), 1u) << RINGMECH_HOST_FILE;
}
