# Xerces-C from Debian's static archive, not its shared library. Debian
# builds Xerces to fetch http:// and ftp:// entities through libcurl, so the
# shared library brings curl, gnutls, Kerberos, LDAP and some twenty more
# libraries into every program: most of dtarvinod's mappings, which its
# parent copies at every fork. From the archive the linker takes only the
# objects the programs use, and src/common/xerces/XercesNoNetAccessor.cpp
# stands in for the curl accessor (no entity of the system is fetched over a
# network), so libcurl is not linked at all. ICU, which the archive's
# transcoder service needs, stays a shared library.
find_package(XercesC REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc data)
find_library(XERCESC_ARCHIVE NAMES libxerces-c.a REQUIRED)

add_library(tarvino_xerces_nonet STATIC
  ${CMAKE_SOURCE_DIR}/src/common/xerces/XercesNoNetAccessor.cpp)
target_include_directories(tarvino_xerces_nonet PRIVATE ${XercesC_INCLUDE_DIRS})

add_library(tarvino_xerces INTERFACE)
target_include_directories(tarvino_xerces INTERFACE ${XercesC_INCLUDE_DIRS})
# The stand-in is linked whole and ahead of the archive: the archive's curl
# accessor would otherwise be taken to satisfy the platform's reference.
target_link_libraries(tarvino_xerces INTERFACE
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvino_xerces_nonet>"
  ${XERCESC_ARCHIVE} ICU::uc ICU::data Threads::Threads)
