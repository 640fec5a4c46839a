// tarvino_idxprobe over the analysis fixture, loaded the way the server loads
// it (IDX_InitIDX, shared segments in this case's own IPC namespace).
#include <gtest/gtest.h>

#include <string>

#include "support/DicGen.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

TEST(IdxProbe, SearchShowsEveryDictionary) {
  TempDir root;
  ASSERT_EQ(GenerateAnalysisKDic(root.str()), "");
  ProgramResult r = RunProgram(BinPath("tarvino_idxprobe"),
                               {root.str(), "search", "학생들이", "타르비노가",
                                "간다", "학교생활", "뷁", "x!"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out,
            "학생들이\tmain\t2/0\t32\n"
            "학생들이\tntail\t2\t들/xsn+이/jcs&9\n"
            "타르비노가\tuser\t4/0\t39\n"
            "간다\tmain\t1/1\t52\n"
            "학교생활\tmain\t2/0\t32\n"
            "학교생활\tcn\t4\t학교_N 생활_N\n"
            "뷁\t-\n"
            "x!\t-\n");
}

TEST(IdxProbe, FailedInitIsReported) {
  TempDir root;  // no dictionaries below it
  ProgramResult r = RunProgram(BinPath("tarvino_idxprobe"), {root.str(), "search", "가"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
}
