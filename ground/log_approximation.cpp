/*
 * Computes the natural logarithm of an 80-bit value as an unevaluated sum of two 80-bit numbers,
 * so that a caller can tell from the second how near the first lies to a rounding boundary.
 * ApproximateLog reduces its argument with integer arithmetic to a power of two, a tabulated near
 * inverse and a small remainder r, then adds k ln 2, the table's logarithm and a short series in
 * r. TwoSum and TwoSquare carry the rounding errors of the large parts along, and these join the
 * small parts before one last TwoSum. Both need round-to-nearest at the full 64-bit precision and
 * must not be algebraically simplified. The tables and constants are read-only, so calls share no
 * changing state.
 */
#include "ground/log_approximation.hpp"

#include <cstdint>

#include "ground/real80.hpp"

namespace lumova {
namespace {

// Needed for the exact product M C: M has 64 bits and C at most 13 (5461 at i = 384), so the
// product can reach 77 bits. __extension__ keeps a pedantic build from objecting to the
// non-standard type.
__extension__ typedef __int128 Int128;

// q = 2^k m' with m' in [0.75, 1.5); t = i / 512 is the nearest multiple of 2^-9 to m', and
// c = C / 4096, C = round(2^21 / i), a 13-bit near inverse of t (exactly 1 for t = 1). Then
// ln q = k ln 2 - ln c + ln(1 + r), r = m' c - 1 exact, |r| < 2^-9.3.
constexpr int kFirstIndex = 384;  // t = 0.75
// m' itself stays below 1.5, but rounding to the nearest 1/512 can still reach 768: any m' from
// 767.5 / 512 up does. The last index is therefore inclusive and needs its own table entry.
constexpr int kLastIndex = 768;   // t = 1.5
// 768 - 384 + 1 = 385 entries, both ends counted. Entry 128, i = 512, is the exact zero pair that
// belongs to C = 4096.
constexpr int kIndexCount = kLastIndex - kFirstIndex + 1;

// round(2^21 / i), halves up: C of t = i / 512.
constexpr std::int32_t NearInverse(int index) { return ((1 << 22) / index + 1) / 2; }

// -ln c = ln(4096 / C) for each t from 0.75 to 1.5, to 2^-128 relative: each hi the 256-bit
// value rounded to 80 bits, each lo the rest rounded. Written out rather than made at start-up,
// which took MPFR some 2 ms of every run; the tests remake every bit with MPFR.
const SplitReal kMinusLogInverse[kIndexCount] = {
    {-0x9.3431079a6b1e897p-5L, -0xc.c5da87165c78c93p-71L},
    {-0x9.1f29cc5c98e83a6p-5L, -0xc.c4002f2bf8b4361p-70L},
    {-0x9.0a14b6844c693adp-5L, 0xc.97d9477741f8f19p-77L},
    {-0x8.f4f1b3c448fa2a4p-5L, 0xa.4783ecdc14f3799p-70L},
    {-0x8.dfc0b1aaf5c9dedp-5L, -0x9.d7f79e8ee4f9e45p-70L},
    {-0x8.ca819da1fd4cb8dp-5L, 0xc.c3e13626cc0b1c4p-71L},
    {-0x8.b53464edeb6a8dap-5L, 0xa.de090896b5305b6p-70L},
    {-0x8.a15ff5cd0239cc3p-5L, -0xb.6b153cc23a87bf6p-73L},
    {-0x8.8bf740eff261eefp-5L, -0xa.2e8cbcb2494533fp-72L},
    {-0x8.76802fb2bed238bp-5L, 0xa.16aa00beb391763p-71L},
    {-0x8.6284b2f3a322c9p-5L, 0xe.a8efb55693bae8ap-73L},
    {-0x8.4cf1b8e05e40f98p-5L, -0xd.97b26c54c870579p-71L},
    {-0x8.38dc2fe6ac868e9p-5L, 0x8.f80684217fdfe6cp-70L},
    {-0x8.232d040aa7fcdf4p-5L, -0xf.527c7871d8ce48ap-72L},
    {-0x8.0efd2a94d25b2bbp-5L, 0xa.723b339d06d736ep-70L},
    {-0xf.f58119f303e62dcp-6L, -0xc.b57a31c1fd98d3p-71L},
    {-0xf.ccee3611da04be8p-6L, 0x8.bda1b48a122a6bap-71L},
    {-0xf.a44188e8da495f5p-6L, 0xa.0d0c0c44811ea54p-73L},
    {-0xf.7b7af19c6159e37p-6L, 0xf.25e72c48bfd73ep-73L},
    {-0xf.529a4f11d606e4dp-6L, -0xc.73ccb4be7a2c244p-72L},
    {-0xf.299f7fef080a291p-6L, -0xd.7c84499397f8618p-72L},
    {-0xf.008a62998cbf75bp-6L, -0xd.e86aa77da27a463p-72L},
    {-0xe.d75ad53619d0059p-6L, -0xc.0bcfcad0ab355cap-72L},
    {-0xe.b13ebe0d96d357cp-6L, -0xb.417fa0d87a41259p-71L},
    {-0xe.87dbf912af2856ap-6L, -0xd.f9cc4d6ceed0253p-71L},
    {-0xe.6190600bb281207p-6L, -0xd.329bc9d427efe7ep-72L},
    {-0xe.37f9e377e7b84cep-6L, 0xd.77c093ed73555fdp-75L},
    {-0xe.117e518c43ee805p-6L, -0xc.40bdd68b0e9e28ep-71L},
    {-0xd.e7b39b7beb6385ep-6L, 0xa.7ac8f1de2ed28ffp-71L},
    {-0xd.c10797e3f2842efp-6L, -0xf.30e0876c3cdbd2cp-71L},
    {-0xd.9a442811740eea1p-6L, -0xc.c921b9ec0c538d6p-71L},
    {-0xd.702b34b144129b1p-6L, 0xc.f0c93e2df0127d6p-71L},
    {-0xd.49369d256ab1b28p-6L, -0xb.d22a9c3aa4c79aap-71L},
    {-0xd.222a41068cfce76p-6L, -0xf.301531a3b870083p-72L},
    {-0xc.fb0603422af2aacp-6L, 0xf.82c86b39c257ea4p-73L},
    {-0xc.d3c9c6904ca3ac7p-6L, 0xa.9cad23093091283p-73L},
    {-0xc.ac756d72fec497bp-6L, 0xf.763f475f6f2a88fp-71L},
    {-0xc.8508da35cdab008p-6L, -0x9.baaa2db74cd8b03p-74L},
    {-0xc.60cff14c102bc04p-6L, 0xf.941b76aba4f7971p-72L},
    {-0xc.39349ad656312edp-6L, 0xc.e6e682766f8c5cbp-71L},
    {-0xc.1180b260d198dd7p-6L, 0xe.b45e96f76d3db54p-71L},
    {-0xb.e9b4195c787168bp-6L, -0xc.22c6b78156deba3p-72L},
    {-0xb.c522c2600678fd6p-6L, 0xb.02af46f0b72beeap-74L},
    {-0xb.9d2680b9172dcd8p-6L, 0xf.934e94149e77353p-75L},
    {-0xb.78694572b5a5cdfp-6L, -0x9.3373da336c819cap-72L},
    {-0xb.503ce87bd568fe1p-6L, -0x9.1a29eac074348bdp-73L},
    {-0xb.2b535f0ee96cbc8p-6L, -0xd.220431c6c14488cp-72L},
    {-0xb.06547f442c57a45p-6L, -0xf.f4c2a09df1a98b4p-74L},
    {-0xa.e140306235bb38ep-6L, 0xb.1f17a8439d17f03p-72L},
    {-0xa.b8b46257f872ed2p-6L, 0xf.6dfb5d005893a52p-71L},
    {-0xa.9372f1d0da1bd17p-6L, -0x8.03adc796334db7ap-72L},
    {-0xa.6e1bc4b4d8e09aep-6L, 0xc.890dcf13d0ef477p-71L},
    {-0xa.48aec197dab0c48p-6L, 0xd.79ec34567083432p-77L},
    {-0xa.232bcee111eec7bp-6L, 0x9.508f66a7dabdba7p-71L},
    {-0x9.fd92d2ca94656fap-6L, 0xa.653804526bbc367p-71L},
    {-0x9.d7e3b360f107ed4p-6L, -0xb.960549c35c66ba9p-74L},
    {-0x9.b21e5682c47863dp-6L, 0xf.66901597b689e2cp-71L},
    {-0x9.8c42a1e04c50952p-6L, 0xf.febb25f634b074fp-72L},
    {-0x9.69c483f0274bd1dp-6L, 0xe.a0de7205a59c6dep-71L},
    {-0x9.43bdde05b5d2fa3p-6L, -0xf.d0b6dc110bcdeeep-71L},
    {-0x9.1da092c05a0646p-6L, 0x9.e4f37d0e9fc637ep-72L},
    {-0x8.fae690d06c9c22ap-6L, 0xa.888ec96646c8feep-71L},
    {-0x8.d49dbea17b0851p-6L, -0xb.13aa0ce3062b8fdp-72L},
    {-0x8.b1bbfd8920c8f0dp-6L, -0xb.f41763e15676cd7p-71L},
    {-0x8.8b474093f193437p-6L, 0xe.6a348b584404e36p-74L},
    {-0x8.683d64ee5e7bd88p-6L, -0x8.3bb2df161bc0ab8p-71L},
    {-0x8.419c57fd1414cf3p-6L, 0x9.bee0ec76e7a581ep-71L},
    {-0x8.1e6a0528d606a5ep-6L, -0xe.0a338347fbe4c93p-71L},
    {-0xf.f64898edf55d551p-7L, -0xe.5199f9324e3bfe9p-72L},
    {-0xf.a882337ec05fb73p-7L, 0x9.4628085a07880ffp-72L},
    {-0xf.61a4bda4be631fcp-7L, -0xf.8f4fd1f63adf918p-72L},
    {-0xf.1a9ff64d134c7cfp-7L, -0xe.ee1b3d2dd8843a6p-72L},
    {-0xe.d373b1be23507d6p-7L, 0xd.ab8f9561c1d2217p-72L},
    {-0xe.8c1fc3f539be28dp-7L, -0xa.110128b104f1aa5p-72L},
    {-0xe.44a400a5e5b4dc6p-7L, 0xe.42c48250e01496bp-72L},
    {-0xd.fd003b395511517p-7L, -0x9.778bb3712561663p-72L},
    {-0xd.b53446cdad8bbp-7L, 0xc.41da9a7e8fc6ce6p-72L},
    {-0xd.6d3ff6356400902p-7L, 0xb.450764a170f3a26p-72L},
    {-0xd.25231bf691debb8p-7L, 0xc.539de4e14ad466p-72L},
    {-0xc.dcdd8a4a48b3632p-7L, -0x9.a10c4031794543bp-72L},
    {-0xc.9baf2aacaf6ee1cp-7L, 0xc.7f3c9bb23f0da7cp-72L},
    {-0xc.531bbd48ae145dbp-7L, 0xb.737cebd21a1b5f9p-73L},
    {-0xc.0a5f11fc601b238p-7L, -0xe.d417efe413b1bf4p-74L},
    {-0xb.c8c50dfcc0eb112p-7L, 0xb.c2fc72a3c0365e5p-73L},
    {-0xb.7fb984fc60018f2p-7L, 0xc.cd61914a9695e03p-72L},
    {-0xb.3dd83937607dc93p-7L, 0x9.610a6edf5d4c7cdp-73L},
    {-0xa.f47d26c2c8e37e7p-7L, -0x8.d710fe0d86adcbdp-76L},
    {-0xa.b253f7a8a188995p-7L, -0xb.e5f8838c815c1dfp-74L},
    {-0xa.68a8adcc3e7183p-7L, 0xb.8fd7a55a92c136ep-73L},
    {-0xa.2636fdcdbb032ecp-7L, 0xf.977aeb064f8d432p-74L},
    {-0x9.dc3acc58db76faap-7L, 0xa.5651894bd16c601p-72L},
    {-0x9.997ffbde8f8c141p-7L, -0xa.4f49d8a8acadab7p-72L},
    {-0x9.56a24f7f918ae29p-7L, 0xb.e0b70e728094596p-73L},
    {-0x9.13a1a2bd4e46d68p-7L, -0x8.2bae79f93a23da3p-72L},
    {-0x8.c905e1e8d36ef0dp-7L, 0xa.945a808bdebf957p-74L},
    {-0x8.85bad7eb30630bap-7L, 0xc.f1a6e0a86fdaa2bp-72L},
    {-0x8.424c5a8f1cd8998p-7L, -0xe.a8136c5003d44d6p-72L},
    {-0xf.fd7488cdc9819bap-8L, -0x9.8b154e2232013f5p-75L},
    {-0xf.7608df92dc8428p-8L, -0x9.2d7b494c5fb8b52p-73L},
    {-0xe.ee556da3778d842p-8L, -0xd.5b7bce78b08f261p-73L},
    {-0xe.6659e6bcd97a98cp-8L, 0xc.c95f9519b9bbf07p-73L},
    {-0xd.de15fe227a0b9e6p-8L, 0x8.a0bed787beba094p-73L},
    {-0xd.5589669d0611644p-8L, 0x9.d312f8432c72a89p-76L},
    {-0xc.ccb3d27958e432fp-8L, 0xa.3455d89166f47d2p-74L},
    {-0xc.4394f387731b938p-8L, -0x9.6d66e2ec77d105cp-73L},
    {-0xb.c9749f28ccf64afp-8L, 0xd.e055631e219a8ep-77L},
    {-0xb.3fca784a5ecc1f4p-8L, 0xc.0d894a694ffb0eap-75L},
    {-0xa.b5d621f6bfccf52p-8L, 0x8.202e48debdd2462p-73L},
    {-0xa.3af74d0585b7a3fp-8L, 0xa.ae910cbab450fd3p-75L},
    {-0x9.b075faec1bb2b25p-8L, -0xe.96964bd93cf15c3p-78L},
    {-0x9.25a99081f9a6535p-8L, 0xe.73a84b40a6c6fabp-73L},
    {-0x8.aa09e5073953c9cp-8L, -0xb.4f8ee842888d99cp-73L},
    {-0x8.1eaec2f39f77896p-8L, -0xe.d29ceb07649f022p-76L},
    {-0xf.451f71866e5605cp-9L, -0x8.6b1c00b394a64dfp-75L},
    {-0xe.2d4970b14d3a2d5p-9L, 0xf.3dd79419bdfe8b7p-74L},
    {-0xd.340a8fdae024fdfp-9L, 0xe.d414e3610f05a55p-80L},
    {-0xc.1b127dd41deb9c9p-9L, -0xd.68008c456e1710dp-74L},
    {-0xb.20d0bb1386b7b19p-9L, -0x9.17729b679520a63p-74L},
    {-0xa.26146a28b31614ap-9L, -0x8.cf28350ef706bf5p-77L},
    {-0x9.0b6d7b6c990ccfp-9L, -0xd.6c1fa8333a96662p-74L},
    {-0x8.0fab2c39ac20fa5p-9L, 0x8.368a59d82ef31d1p-75L},
    {-0xe.26d9a9736a38c1ep-10L, -0x9.a33b47e17d78b16p-75L},
    {-0xc.2d63f4f3f6dbbbep-10L, -0xe.6852e3931ab101dp-75L},
    {-0x9.f394ae92d3ec7cp-10L, -0xd.65eebbc5f9b4ffp-77L},
    {-0xf.f015358833c47e2p-11L, 0x8.96fc6e23d7d2d4cp-76L},
    {-0xb.f708f5ec1749d3cp-11L, -0xb.48e81d13803d65p-77L},
    {-0xf.f805515885e025p-12L, -0x8.6b569b4d4b7691ap-77L},
    {-0xf.fc0154d588733c5p-13L, -0xf.1d0a9f1d8d58e57p-79L},
    {0x0p+0L, 0x0p+0L},
    {0x8.0200aaeac44ef38p-12L, 0xc.e3ddd817f9dfca8p-78L},
    {0x8.0402acac459abf3p-11L, -0xc.e3984e4c4990baep-77L},
    {0xc.09090a2c35aa07p-11L, 0xa.5cfc9bbd0e9b59bp-76L},
    {0x8.080abac46f38946p-10L, 0xc.c5a82f9da00f48cp-75L},
    {0xa.0c94fcb41977c75p-10L, 0xb.a026d0f7756b69ep-75L},
    {0xb.d1641710963245cp-10L, 0xd.aa33aa5d6f54b2ap-75L},
    {0xd.d7d8b5ba48cd86p-10L, 0xe.faa5f6d2d4398dfp-77L},
    {0xf.df54589e01ec928p-10L, -0x9.d0363d963e64e0fp-75L},
    {0x8.f3ec058fdfa0882p-9L, 0xd.0d7b33617174096p-77L},
    {0x9.d8125bc62b34bc4p-9L, 0xe.80be0a8751cdf2bp-74L},
    {0xa.dd4d2ecd601cbb8p-9L, 0x9.c11af1575c94a37p-74L},
    {0xb.e30d8e7aef7037p-9L, 0xf.6cb77200464e547p-74L},
    {0xc.c883db1dc0f0984p-9L, 0xd.b2e2e67a4216038p-74L},
    {0xd.cf4013f0c8c6c89p-9L, 0xc.2c0c11a3641ff4fp-74L},
    {0xe.d68365013417be5p-9L, 0xc.548fd60fc4d1894p-74L},
    {0xf.bd4d8b3c142ad92p-9L, 0xe.37cfae22a7c10eep-74L},
    {0x8.62c7d0cefd54c5dp-8L, 0x9.d3a1bb43ea654bbp-73L},
    {0x8.d69cc6366ac3c97p-8L, -0xb.8b77938d2d7c157p-74L},
    {0x9.5b3e2b8d14e9466p-8L, -0xe.a29896941fafff1p-73L},
    {0x9.cf83dd075eb129dp-8L, 0xc.85caeefd5e7e058p-73L},
    {0xa.43fe75c59376d9dp-8L, 0xc.49814e867334787p-73L},
    {0xa.c95de0a90ae4787p-8L, -0xb.1a7360fdfe29001p-73L},
    {0xb.3e4a796a5dac208p-8L, 0x9.f3282f301b0be49p-74L},
    {0xb.b36c91e107fc2a1p-8L, -0x8.71ed9f5528abf45p-73L},
    {0xc.398c25e04ac8fa4p-8L, 0x8.e8d891b01bb44edp-73L},
    {0xc.af2187c6722ee98p-8L, 0x8.978b23450182ee7p-73L},
    {0xd.24ed0469ffd1cfdp-8L, 0x9.002e7f7f55179e7p-77L},
    {0xd.9aeecdac5d5674dp-8L, 0xd.9eab1c8620b90cp-73L},
    {0xe.220f037b954f1f5p-8L, -0xc.f5e5d56a6cfbd9dp-73L},
    {0xe.9885d1022ad0a9bp-8L, 0xf.6ba63e7d2f4bf15p-73L},
    {0xf.0f3389b036834f3p-8L, -0x8.4ebe253fcd88665p-74L},
    {0xf.86186088b1a8865p-8L, 0xe.e90500a3334179cp-74L},
    {0xf.fd3488d5c980465p-8L, -0xf.8fcae17764dd408p-74L},
    {0x8.3a441b14b2056aep-7L, 0x8.bed9e79f04beddfp-74L},
    {0x8.7609ce2ed30049p-7L, -0xd.58a1466d30d89f3p-73L},
    {0x8.b1eb77cabd018ap-7L, -0xe.3639bac84020762p-72L},
    {0x8.ede9321e8c85927p-7L, -0xd.1076d80fe05618cp-73L},
    {0x9.2a0317854a0b7f3p-7L, -0xf.40c3a9bab6d4791p-72L},
    {0x9.6639427f2f8e2f4p-7L, 0xc.b32a27c3c4136b7p-73L},
    {0x9.a28bcdb1eea101fp-7L, -0xc.9eaf2f8dcafedc2p-72L},
    {0x9.defad3e8f73217bp-7L, -0xd.125894974126beap-72L},
    {0xa.1b867015bef3ecfp-7L, 0xf.9d49a5f9aebe5cap-72L},
    {0xa.4f82a668c38feccp-7L, 0x8.c13dec74dea214p-73L},
    {0xa.8c43a11309850edp-7L, -0x9.da74c27570830dep-72L},
    {0xa.c9217f821e9b57fp-7L, -0x9.b19d0b3e5b2e7a2p-72L},
    {0xb.061c5d3cca2e588p-7L, 0xe.bb04a578e19e5f5p-72L},
    {0xb.3a78449b2d3cccap-7L, 0xc.9d3301c090ed8aep-72L},
    {0xb.77a94602b515ce9p-7L, 0x8.98352232e703295p-72L},
    {0xb.b4f79635ab46bb2p-7L, -0xe.31256ac35eaf39bp-72L},
    {0xb.e99b43e149e4462p-7L, -0xc.7cc7ce0eaffc5bbp-75L},
    {0xc.27204c95240541dp-7L, -0x8.aa52f05d72c0fe4p-72L},
    {0xc.64c2f4dcf641e44p-7L, 0xd.e7fe51735118e23p-75L},
    {0xc.99af2eaca4c4571p-7L, -0xa.85704ccb6bdda33p-74L},
    {0xc.d78926b26312eb1p-7L, -0xb.f188cdaef4b03p-72L},
    {0xd.0ca4f4028041875p-7L, 0xb.270aecc399db75ap-74L},
    {0xd.4ab69f656f31bcap-7L, 0xc.02c4af5576d21f4p-72L},
    {0xd.8002560d4355f2ep-7L, 0xd.fcacd2c9e04d14cp-76L},
    {0xd.be4c197ac00d013p-7L, 0xb.11277c2d37d1243p-72L},
    {0xd.f3c8103ab843331p-7L, 0x9.bedec36e8751711p-72L},
    {0xe.324a51720c52f45p-7L, 0xb.20c4e5a2705662ep-72L},
    {0xe.67f6dff709d4119p-7L, 0xf.e71255a573f153dp-72L},
    {0xe.9db9f9bf0fcd405p-7L, -0xc.25aff8977811fe2p-73L},
    {0xe.dc8f84b406ff058p-7L, 0x8.15b5e253b97a70fp-72L},
    {0xf.1283b815781da1ap-7L, -0xa.444919f6a6834fep-78L},
    {0xf.488eb31dd139e0ep-7L, 0xc.f32731d83ff3f75p-73L},
    {0xf.87b866ecc9718fbp-7L, 0xc.272c1dca7116bcfp-72L},
    {0xf.bdf4ff6dfef2fa3p-7L, -0xa.cacef185fad463fp-73L},
    {0xf.f4489cedeab2ca7p-7L, -0xf.a10afc9c9b5b84fp-73L},
    {0x8.1559a97f92f9cc7p-6L, -0x8.aa593540079cf02p-71L},
    {0x8.35268e9362f2c9cp-6L, -0xb.be8ed37b7b9bdc1p-71L},
    {0x8.507510b257806a6p-6L, -0x9.e014dad9facda07p-71L},
    {0x8.6bcf3e6a472d08ap-6L, 0x8.f093c74f03d22b5p-73L},
    {0x8.873521b923db568p-6L, -0xe.1266b0ad6893856p-73L},
    {0x8.a2a6c4a9ba0e2dep-6L, 0x8.1f6afee752397fap-72L},
    {0x8.be243153c6fe43ap-6L, 0xe.0a5fde1ad2237bbp-71L},
    {0x8.d9ad71dc0edf5d2p-6L, -0xe.c02d53aceb0d692p-71L},
    {0x8.f5429074735582fp-6L, -0xd.cd44568c137b7b7p-72L},
    {0x9.157f96edecb87abp-6L, 0xa.7cb4f003d7c529ap-72L},
    {0x9.312e8f36efab5a7p-6L, 0x8.7b0e13f0a74acc7p-71L},
    {0x9.4ce986303753402p-6L, -0xc.47ee4eafb5f7173p-73L},
    {0x9.640e852cc3c7533p-6L, -0x9.aef246adc758509p-73L},
    {0x9.7fdf94d3322dc97p-6L, 0xe.f2ea1d5d7aa448fp-72L},
    {0x9.9bbcc0cd72f4816p-6L, 0xb.9e1acc2ec254596p-73L},
    {0x9.b7a613abbac9876p-6L, 0xb.e2d5899ffec186fp-71L},
    {0x9.d39b980c166fe5bp-6L, 0xd.f69c6f9c3d8ab2p-71L},
    {0x9.ef9d589a82fb4ebp-6L, 0xc.20d8508df9c991bp-71L},
    {0xa.0bab60110640e47p-6L, -0xd.1f2ad7e8d39ca8fp-72L},
    {0xa.27c5b937c77da91p-6L, 0xc.ae6ecfc1e6eeb21p-74L},
    {0xa.43ec6ee52833263p-6L, -0xc.e23f4ceb3432befp-74L},
    {0xa.5b6b7f7f11522edp-6L, -0xa.9186ae5441f20bp-74L},
    {0xa.77a8fb2336f20f5p-6L, -0xf.1b99566d2bc72d4p-71L},
    {0xa.93f2f250dac67d2p-6L, -0xd.4b411cadfead482p-72L},
    {0xa.b0497015d28b0ap-6L, 0xd.133b2f608503596p-74L},
    {0xa.c7f072631756f7fp-6L, 0xe.e1fed75e482059dp-71L},
    {0xa.e45e03cec145357p-6L, -0x8.e0d5b139ce4f629p-73L},
    {0xb.00d83b73d454b5fp-6L, 0xa.6fe472a19b20768p-71L},
    {0xb.189d1b99aebb20bp-6L, -0x9.e43d4da09f0fd1p-71L},
    {0xb.352ea151d69a24dp-6L, -0xa.bffad00e35f7a8ap-73L},
    {0xb.51cced5de9c1b2cp-6L, 0xc.caf52cd07c7d059p-71L},
    {0xb.69aff7295c1db03p-6L, -0xd.3d9387d7250ebedp-71L},
    {0xb.8665cc93de7b98cp-6L, -0xa.a34f04d92d44ee3p-71L},
    {0xb.9e5c83a7e8a655cp-6L, -0xd.0005a6780636f7bp-72L},
    {0xb.bb2a0947b093a5dp-6L, 0xd.f268e7bf7b78594p-71L},
    {0xb.d8048b28a946281p-6L, -0xb.067e5739bfc005ap-72L},
    {0xb.f019eb36692682ap-6L, 0xa.8b78d993da517ep-71L},
    {0xc.0d0c5a11029a68ap-6L, 0xa.ab93565ea28cf36p-72L},
    {0xc.2535bacfa8975ffp-6L, 0xa.903cfb830aece3fp-71L},
    {0xc.3d683e249a3c2b1p-6L, -0xe.18cc276d72367abp-74L},
    {0xc.5a7dc137f949891p-6L, -0xb.07a093ba6d0dbeep-72L},
    {0xc.72c475d616df573p-6L, -0xa.69775ffc4998368p-71L},
    {0xc.8ff2484b2c0da74p-6L, -0xc.f5e3ce6211a79ecp-72L},
    {0xc.a84d500227c799dp-6L, 0xd.a69ae2f831510c1p-71L},
    {0xc.c5939a9ebe737e7p-6L, 0xe.1806a2da77b3817p-71L},
    {0xc.de0317937e1d36p-6L, 0xc.04f36a6ff02ba39p-71L},
    {0xc.f67bec798a1693fp-6L, 0xc.33d11e4874b685ep-73L},
    {0xd.13e618320765526p-6L, -0xe.6c5a242a7627aaap-71L},
    {0xd.2c73949a47a19f5p-6L, 0x8.22a8d850cf03995p-71L},
    {0xd.450a7ff7335ebe5p-6L, 0xe.a57a2ed92ab7da6p-71L},
    {0xd.5daae18b49d6695p-6L, -0xa.f14cd82ae7ec70bp-72L},
    {0xd.7b44ab086dd6fafp-6L, -0xb.f7a937630845ee6p-73L},
    {0xd.93f9f733a10dc93p-6L, 0xa.fe713f52e5f10e8p-71L},
    {0xd.acb8d109d66d43ap-6L, 0xe.aa477a0e2320b64p-74L},
    {0xd.c5813ff124ef1adp-6L, 0xb.3884e4e03aa5cfp-73L},
    {0xd.e34b4257731edacp-6L, -0xb.af8190a5586dabdp-71L},
    {0xd.fc28e033aaaf7c7p-6L, -0xc.0854ac883509acdp-72L},
    {0xe.15102b082c9fb07p-6L, 0xc.825fd29167a4105p-72L},
    {0xe.2e012a5f91d2f55p-6L, 0xe.7b42c75ebb28811p-71L},
    {0xe.46fbe5cd47bb90cp-6L, -0xa.71e1918128a52b4p-72L},
    {0xe.600064ed9e292a8p-6L, -0xb.aaf5ff1ac45c65bp-71L},
    {0xe.790eaf65d5326eap-6L, -0xc.d03008db9aceb4ap-72L},
    {0xe.9226cce42b39f6p-6L, 0xc.89076fa5ff26c2p-73L},
    {0xe.b050bfc81a8a47ep-6L, 0x8.1ef96392188aa6fp-71L},
    {0xe.c97e9589c1db28ep-6L, 0xb.53b863fb898ecb9p-71L},
    {0xe.e2b6572297acdebp-6L, -0xe.d8f3f48cd73c23ep-71L},
    {0xe.fbf80c673b8ffefp-6L, 0x8.92fd911021d2936p-72L},
    {0xf.1543bd359608e06p-6L, -0x8.78f7e650c16fc1ap-72L},
    {0xf.2e997174e743542p-6L, 0xe.09c94fd48f917d2p-71L},
    {0xf.47f93115d5e384fp-6L, 0x9.9cc0f28cc0be63bp-71L},
    {0xf.616304127df4402p-6L, -0xc.fb1a6b7bdd6b96cp-71L},
    {0xf.7ad6f26e7ff2ef7p-6L, 0xa.9a4471eebf2d361p-71L},
    {0xf.8f3afd6fcdef3aap-6L, -0x9.760fdb399b9af84p-71L},
    {0xf.a8c13161c041086p-6L, -0xe.bd45eee213fe8a3p-72L},
    {0xf.c2519756be1abc7p-6L, 0x9.9ecf1b5dda00c85p-71L},
    {0xf.dbec37771dc7f3cp-6L, 0xc.91fda14251dc5c5p-71L},
    {0xf.f59119f503e6832p-6L, -0x8.7fdb1d2cf000c65p-71L},
    {0x8.07a0238639921a6p-5L, -0xc.5ba0fadf9e7d272p-73L},
    {0x8.147ce381ae0e146p-5L, 0xb.06677ff5913229dp-72L},
    {0x8.1ecad0eb3b42f1p-5L, 0xf.236108cb3ef22f6p-72L},
    {0x8.2bb0e5f92f8fb71p-5L, -0xe.3186d48564304d4p-71L},
    {0x8.389c3026ac3139bp-5L, 0xc.5bb53a44e1f43e8p-70L},
    {0x8.458cb3a9d091a6p-5L, -0xc.96a467a1da97725p-71L},
    {0x8.528274bdda0612ap-5L, -0xc.cb79de206c602b2p-71L},
    {0x8.5ce471968c8893ap-5L, 0x9.208f9400bd4f124p-71L},
    {0x8.69e3ac366af2164p-5L, 0x9.842f2ff73896397p-71L},
    {0x8.76e8305bc04066dp-5L, 0x9.6c21afa9ee9a4d6p-70L},
    {0x8.83f2025587c08dcp-5L, -0xc.11d57ed0eb8c8a4p-71L},
    {0x8.8e641875ecd9d5fp-5L, -0x9.f3e8d38b3a98e48p-70L},
    {0x8.9b7781741485f5p-5L, -0xc.396093faf85d97fp-70L},
    {0x8.a8904473333453cp-5L, 0xc.ab18d90552cb38dp-71L},
    {0x8.b30e5765cdd1cp-5L, 0xc.076a8adfe71438dp-73L},
    {0x8.c030c778c56fap-5L, 0xd.e4b1c6a6017b281p-70L},
    {0x8.cab69dcde17d2f7p-5L, 0xe.b46a850ae53c5a6p-71L},
    {0x8.d7e2c94b8125b5fp-5L, 0xb.3387ff8d8c08f91p-70L},
    {0x8.e5146325d729d84p-5L, -0x8.5eaacd6dc2ae7fap-71L},
    {0x8.efa663e7921687ep-5L, 0x8.abefc7296ac9257p-73L},
    {0x8.fce1cfba62abaa3p-5L, -0xa.af8a8a4f2a0164ep-70L},
    {0x9.077bb1833368f86p-5L, 0xd.14a96e6a750b0bcp-70L},
    {0x9.14c0fdf7bcbd7bdp-5L, 0xf.b53f9314200a7a2p-71L},
    {0x9.1f62cc8f5d24837p-5L, 0xd.d746b77e1be9626p-70L},
    {0x9.2cb2086fcb1cf83p-5L, -0x8.5bc6c821eeb5e5dp-72L},
    {0x9.375bcfb87434b2cp-5L, -0x8.d9d766d5195e745p-71L},
    {0x9.44b509f04351dap-5L, 0x9.f85a5498c2960ap-70L},
    {0x9.4f66d5e6fd01cedp-5L, -0x8.47bb7982eeb9416p-72L},
    {0x9.5cca1d835ebaffbp-5L, -0xc.4833124d84e3cc8p-71L},
    {0x9.6783fa4050aa7acp-5L, 0xa.ed1ee7a8e13b993p-72L},
    {0x9.74f15e70914300cp-5L, 0x9.468ee0f65e7291ep-72L},
    {0x9.7fb3582754ea25bp-5L, 0xa.f864747251cf404p-70L},
    {0x9.8d2ae83d42c8544p-5L, 0x9.69ddcf6d5b5767p-73L},
    {0x9.97f50b3d36b87dp-5L, 0xb.05a8d3916b5d778p-72L},
    {0x9.a2c2d2ca5c564c8p-5L, 0xd.cf0bef022b38669p-72L},
    {0x9.b0492f6227ae4a8p-5L, -0xc.bb442f0eb652c9cp-71L},
    {0x9.bb1f32322a3163ep-5L, 0xa.4772d58f9776364p-70L},
    {0x9.c8afe0b61e3c6cbp-5L, 0xe.c6c5f2700889065p-71L},
    {0x9.d38e2b5da46311cp-5L, -0x9.4aef6fa6baf66efp-72L},
    {0x9.de70283d677461cp-5L, -0x9.b98b3ed9efe828cp-70L},
    {0x9.e955d9d9da6f77ep-5L, -0xf.2e31942a4910293p-71L},
    {0x9.f6fa31e0b41f308p-5L, -0xa.5fcb0fbdef199a5p-70L},
    {0xa.01e8436753cddebp-5L, -0xb.b78cf7cda5b840fp-72L},
    {0xa.0cda11eaf46390ep-5L, -0x8.9b78fb18dce4904p-70L},
    {0xa.1a8d99ba1f5c598p-5L, -0xf.4b656e1c03b4be3p-72L},
    {0xa.2587dad7a7a17d1p-5L, -0xc.03c16b716ccf157p-72L},
    {0xa.3085e14e2f0be9bp-5L, 0xc.ef371a2d5183b1ep-74L},
    {0xa.3b87afb5cfd2f0ep-5L, -0x9.32bf3ca2b401d37p-70L},
    {0xa.494f46da73720adp-5L, -0xa.a4e3c87a5040bccp-70L},
    {0xa.5459a0aa95849f9p-5L, -0xb.c8dcbcb63315004p-73L},
    {0xa.5f67caecbc8998ap-5L, -0x8.008e9c145b86578p-70L},
    {0xa.6a79c84480cfebdp-5L, -0xc.560ebbe9727fd63p-70L},
    {0xa.758f9b5838c2024p-5L, -0xb.91a8684c50931b2p-70L},
    {0xa.80a946d0fcb3eb2p-5L, -0x9.6b0594bbf10acbdp-70L},
    {0xa.8e8ec98822b61f5p-5L, 0x8.8367238b9f22c34p-70L},
    {0xa.99b125ace51a644p-5L, -0xa.1e44d6a1ea5e8bap-72L},
    {0xa.a4d762ef7c40ae3p-5L, -0xc.a86a4c4b7ae654bp-71L},
    {0xa.b0018404e3ad16dp-5L, 0x9.8551e22a6c63f92p-70L},
    {0xa.bb2f8ba4ed359a5p-5L, -0x9.f06c15692be9222p-71L},
    {0xa.c6617c8a44fa7dfp-5L, 0xf.e8139acb44f8effp-71L},
    {0xa.d19759727565abbp-5L, -0x9.6d39d35605bb44ap-70L},
    {0xa.dcd1251deb31102p-5L, -0x8.2628e8a008dedebp-70L},
    {0xa.e80ee24ff9740acp-5L, -0xe.60b425ae914cb45p-70L},
    {0xa.f35093ceddb7fe7p-5L, 0xc.54c7c3ce17c02dep-70L},
    {0xa.fe963c63c414124p-5L, 0xa.b5bca49505e9a98p-71L},
    {0xb.09dfdedacb50308p-5L, -0xe.9ef87edaf566498p-70L},
    {0xb.152d7e03090f54ap-5L, 0xa.fbbfcc9ac7ac373p-71L},
    {0xb.207f1cae8e01371p-5L, 0x9.b759bd3bab17f5fp-70L},
    {0xb.2bd4bdb26a1b66p-5L, 0x9.2be4842854cfa15p-71L},
    {0xb.372e63e6b0d9dbep-5L, -0xb.9198e4a1e0ab73fp-72L},
    {0xb.428c12267d8723p-5L, -0xe.e81dcd06984c235p-74L},
    {0xb.4dedcb4ff78c16ap-5L, -0xb.97b969eabe6ffd7p-72L},
    {0xb.5953924456c7518p-5L, -0xe.bada20556245252p-72L},
    {0xb.64bd69e7e7ec5aap-5L, 0xd.0df8e115bc197d7p-71L},
    {0xb.702b552210eaa0cp-5L, -0xd.b6986441516e98ep-70L},
    {0xb.7b9d56dd555c54ep-5L, 0xc.2c4f677db0abdd4p-72L},
    {0xb.871372075afd35ep-5L, -0x8.4d627a3efc5cd7bp-70L},
    {0xb.928da990ee295cap-5L, -0xd.28cb4641eb66932p-70L},
    {0xb.9e0c006e06641b8p-5L, -0x8.ab893ff611e6eabp-72L},
    {0xb.a6ad77eb36ae0d6p-5L, 0xf.66feb008b8ea037p-70L},
    {0xb.b2330cbf1b6f04ep-5L, -0xa.3a2a10b3b077ecfp-71L},
    {0xb.bdbcc915e9bee5p-5L, -0x9.dfeedb82e7271ecp-70L},
    {0xb.c94aafefa3d1136p-5L, 0x9.4f2a1f2d22789eep-74L},
    {0xb.d4dcc44f8cf12efp-5L, 0x8.b7d6f150cdf4c1fp-71L},
    {0xb.e073093c2e39b1fp-5L, -0xe.c7ad3f2dc36e766p-72L},
    {0xb.e9267e9dc98deabp-5L, 0xe.18d3f2ed818c164p-72L},
    {0xb.f4c41fd24ff5ff3p-5L, -0xc.5e06bbabbfd0596p-71L},
    {0xc.0065f9f68e61841p-5L, 0x8.a73b5eb80c8cddap-70L},
    {0xc.0c0c101d7e3ff91p-5L, 0xf.7dfd6165f6ecb4ep-73L},
    {0xc.17b6655d75a92e5p-5L, -0xa.c8f764c4f89279ep-72L},
    {0xc.2078f09333f8078p-5L, -0x8.8e0327dada68e13p-70L},
    {0xc.2c2abbb6e5fd56fp-5L, 0xc.ccdde27564b8a59p-71L},
    {0xc.37e0ce828a473f9p-5L, 0xe.dbd999efed00425p-72L},
    {0xc.439b2c193e6771ep-5L, -0xf.bfe24b633f4e8d8p-72L},
    {0xc.4c69c5449a3ecccp-5L, 0xe.3c5eae3a3bead52p-73L},
    {0xc.582bad558fe1c08p-5L, 0x9.c432820a4e5766dp-70L},
    {0xc.63f1e8e40597c2ap-5L, -0x9.e10bd8794718829p-70L},
    {0xc.6cc96e441272441p-5L, -0xb.b56b2334bc3022dp-70L},
    {0xc.7897439c3163e9bp-5L, 0xc.cf2ac20f13991a8p-70L},
    {0xc.8469753eca88c3p-5L, -0xf.1aec404a44aacp-70L},
    {0xc.8d49f8fa53d43f4p-5L, -0xe.1ba18394b13c197p-71L},
    {0xc.9923d3e4cda945dp-5L, -0xf.4583518e7c258a4p-73L},
    {0xc.a5021401b21cf79p-5L, 0xc.231ad0f11c487d7p-70L},
    {0xc.adeba8771f694aap-5L, 0xf.9b6dbb150416febp-70L},
    {0xc.b9d1a189ab56e76p-5L, 0xb.5fa4c1f1c30199ep-71L},
    {0xc.c2c1047ca7ab69cp-5L, -0xf.bf2b90d24846ccp-70L},
    {0xc.ceaec098303e408p-5L, 0xf.ca7618540f30fe5p-71L},
    {0xc.daa0f0b43d1fa08p-5L, 0xd.97d2c07c919ba86p-72L},
    {0xc.e39982ea3f5d8f7p-5L, 0xc.9c7be40a025526dp-70L},
    {0xc.ef93860c8a53c35p-5L, -0x9.c0bcca6083aa259p-70L},
    {0xc.f891fa5fb6d124p-5L, 0xa.f9200f6ac2e37b9p-71L},
};

// ln 2 to 48 bits, so that k ln2_hi is exact for |k| < 2^15, and the rest rounded to 80 bits.
const Real80 kLn2Hi = 0xb.17217f7d1cfp-4L;
// k times this part is rounded, which is harmless at its size: |k| is at most 16384, so the
// product stays near or below 2^-35 and goes into the small sum. Changing the split means changing
// both constants together, since their sum is what stands for ln 2.
const Real80 kLn2Lo = 0xf.35793c7673007e6p-53L;

// a + b = s + e exactly, s = a + b rounded (Knuth's branch-free two-sum).
SplitReal TwoSum(Real80 a, Real80 b) {
    // The sum as rounded to 64 bits. With a = 2^64 and b = 1 the exact sum needs 65 bits and the
    // tie goes to even, so s = 2^64 and the 1 has to be recovered below.
    const Real80 s = a + b;
    // The share of b that reached s; in the example 2^64 - 2^64 = 0.
    const Real80 b_part = s - a;
    // The share of a that reached s, here 2^64. Taking both shares is what frees the caller from
    // having to pass the larger operand first.
    const Real80 a_part = s - b_part;
    // What each operand lost, added up: (2^64 - 2^64) + (1 - 0) = 1, so s + e is again 2^64 + 1.
    // In real-number algebra this expression is zero, so a compiler allowed to reassociate would
    // remove it and every error term with it.
    return {s, (a - a_part) + (b - b_part)};
}

// a a = p + e exactly, p = a a rounded (Dekker's product; Veltkamp's split at 32 bits halves the
// 64-bit significand, so that every partial product is exact).
SplitReal TwoSquare(Real80 a) {
    // Multiplying by 2^32 + 1 and subtracting back rounds a to its upper half. The constant fits
    // the 64-bit significand alone; a type of another width would need another splitter.
    const Real80 kSplitter = 4294967297.0L;  // 2^32 + 1
    // This could overflow for a huge a, but the argument here is r, below 2^-9 in magnitude.
    const Real80 scaled = kSplitter * a;
    // The parentheses matter: the inner difference rounds away the lower bits of a. For a = 1 +
    // 2^-63, scaled is 2^32 + 1 + 2^-31, the inner difference rounds to 2^32 + 2^-31, and high is
    // 1.
    const Real80 high = scaled - (scaled - a);
    // Exact, and possibly negative, because high is rounded to nearest rather than cut off. In the
    // example low = 2^-63.
    const Real80 low = a - high;
    // In the example the exact square is 1 + 2^-62 + 2^-126, and p keeps 1 + 2^-62.
    const Real80 p = a * a;
    // The terms go from largest to smallest so that each step cancels what the one before left: (1
    // - p) = -2^-62, plus 2 * 2^-63 gives 0, plus 2^-126 gives the exact error. Another order
    // would round on the way.
    const Real80 e = ((high * high - p) + 2.0L * (high * low)) + low * low;
    // For a = 0 both parts are 0, which is the case of an argument that is a power of two.
    return {p, e};
}

// 1/n rounded to 80 bits, n = 3 .. 10: the coefficients of ln(1 + r) past the square.
const Real80 kThird = 0xa.aaaaaaaaaaaaaabp-5L;
// A power of two, so exact, as is 1/8 below; the others carry a rounding error of at most half a
// unit in the last place. The alternating signs of the series are not in the constants but in the
// pairs that use them.
const Real80 kQuarter = 0x8p-5L;
const Real80 kFifth = 0xc.ccccccccccccccdp-6L;
const Real80 kSixth = 0xa.aaaaaaaaaaaaaabp-6L;
const Real80 kSeventh = 0x9.249249249249249p-6L;
const Real80 kEighth = 0x8p-6L;
const Real80 kNinth = 0xe.38e38e38e38e38ep-7L;
// The last coefficient kept. The first term left out is r^11 / 11, below 2^-105 for |r| < 2^-9.3.
const Real80 kTenth = 0xc.ccccccccccccccdp-7L;

}  // namespace

// q must be positive, normal and finite, which ExactLog checks before it calls: the sign bit is
// masked off, and a zero or subnormal lacks the leading significand bit the index relies on.
// Worked through for q = 3: M = 3 * 2^62 and e = 1, so m' = 0.75, k = 2, i = 384, C = 5461 and r =
// 0.75 * 5461 / 4096 - 1 = -2^-14. The result is 2 ln 2 - ln(5461 / 4096) + ln(1 - 2^-14), about
// 1.0986.
LogApproximation ApproximateLog(Real80 q) {
    // q = M 2^(e - 63), M the 64-bit significand with its leading bit.
    const Binary80Bits bits = BitsOf(q);
    // The 80-bit format stores its leading bit, so for a normal q this integer lies in [2^63,
    // 2^64) and needs no hidden bit added.
    const std::uint64_t significand = bits.significand;
    const std::uint16_t sign_exponent = bits.sign_exponent;
    // The low 15 bits are the exponent with a bias of 16383; the bit above them is the sign. For q
    // = 3 the field is 16384, so e = 1.
    const int e = static_cast<int>(sign_exponent & 0x7FFFU) - 16383;

    // m' = M 2^-shift in [0.75, 1.5), k = e + shift - 63.
    const bool halve = significand >= (std::uint64_t{3} << 62U);
    // A significand of 1.5 or more is halved so that values just under 1 reduce to m' near 1 and k
    // = 0. For q = 1 - 2^-64, e is -1 and M is 2^64 - 1; unhalved, -ln 2 would nearly cancel
    // against a logarithm close to ln 2 and take the leading digits of the tiny result with it.
    const int shift = halve ? 64 : 63;
    // The halving is paid back here, so 2^k m' is still q. For normal finite arguments k runs from
    // -16382 to 16384, inside the range in which k kLn2Hi is exact.
    const int k = halve ? e + 1 : e;
    // i = round(512 m').
    const auto index = static_cast<int>(((significand >> (shift - 10)) + 1) >> 1);
    // The same integer formula that defines the table's C, so the two must change together. For i
    // = 384, 4194304 / 384 is 10922 in integers and (10922 + 1) / 2 = 5461.
    const std::int32_t inverse = NearInverse(index);
    // The table starts at i = 384, hence the offset. i is between 384 and 768 because m' is in
    // [0.75, 1.5), so the lookup stays inside the table.
    const SplitReal& minus_log_inverse = kMinusLogInverse[index - kFirstIndex];

    // r 2^(shift + 12) = M C - 2^(shift + 12), an integer below 2^67 in magnitude; split into
    // its 80-bit rounding and the rest, both exact, then scaled by a power of two (exact).
    const Int128 r_scaled =
        static_cast<Int128>(significand) * inverse - (static_cast<Int128>(1) << (shift + 12));
    // The shift by four brings a magnitude below 2^67 down to one that fits a signed 64-bit
    // integer, and 64 significand bits hold any such integer exactly. For a negative value the
    // shift rounds down: -5 gives -1, so r_top is -16.
    const auto r_top = static_cast<Real80>(static_cast<std::int64_t>(r_scaled >> 4)) * 16.0L;
    // The four bits shifted out, from 0 to 15 and not negative even when r is: for -5 they are 11,
    // and -16 + 11 = -5.
    const auto r_bottom = static_cast<Real80>(static_cast<std::int64_t>(r_scaled & 15));
    // 2^-(shift + 12), that is 2^-76 for shift 64 and 2^-75 for shift 63. It has to follow the
    // same choice as shift, or r would be off by a factor of two.
    const Real80 scale = halve ? 0x1p-76L : 0x1p-75L;
    // The integer can need more than 64 bits, so one 80-bit number may not hold it. When its
    // magnitude is below 2^64 the sum is exact and the low part is 0.
    const SplitReal r_split = TwoSum(r_top, r_bottom);
    const Real80 r_hi = r_split.hi * scale;
    // At most half a unit in the last place of r_hi, so no more than 2^-74. Both scaled parts are
    // far above the subnormal range, where a product with a power of two could lose bits.
    const Real80 r_lo = r_split.lo * scale;

    // ln(1 + r) = r - r^2 / 2 + r^3 P(r), P(r) = 1/3 - r/4 + ... - r^7/10; the square exact,
    // the rest of r only in its first-order term r_lo (1 - r_hi).
    const SplitReal square = TwoSquare(r_hi);
    // P in Estrin's scheme: four independent pairs, then r^2 and r^4 (square.hi, its square).
    const Real80 r2 = square.hi;
    // The rounded square is good enough inside P, because P is later multiplied by r^3 and its
    // relative error shrinks with it.
    const Real80 r4 = r2 * r2;
    // 1/3 - r/4. This pair and the next three do not depend on one another, so the processor can
    // overlap them; a plain Horner chain would make each step wait for the last.
    const Real80 p34 = kThird - kQuarter * r_hi;
    const Real80 p56 = kFifth - kSixth * r_hi;
    const Real80 p78 = kSeventh - kEighth * r_hi;
    const Real80 p910 = kNinth - kTenth * r_hi;
    // Multiplied out this is p34 + r^2 p56 + r^4 p78 + r^6 p910, the eight terms from 1/3 to
    // -r^7/10.
    const Real80 p = (p34 + r2 * p56) + r4 * (p78 + r2 * p910);
    // Below 2^-29 in magnitude, so it can be a single rounded number without an error term of its
    // own.
    const Real80 cubic_on = (r2 * r_hi) * p;

    // The large parts summed exactly into h and their rounding errors.
    const auto k_real = static_cast<Real80>(k);
    // The product is exact because kLn2Hi has 48 bits, so s1 misses nothing of the two operands.
    // With k = 0 and i = 512 both are 0 and the result rests on r alone, which keeps it accurate
    // relative to its own size for q close to 1.
    const SplitReal s1 = TwoSum(k_real * kLn2Hi, minus_log_inverse.hi);
    // Each sum takes the rounded part of the one before; its error part waits in lo until the
    // small parts are gathered.
    const SplitReal s2 = TwoSum(s1.hi, r_hi);
    // Halving is exact, so the error of this term is just half of square.lo, subtracted below. For
    // r = -2^-14 the term is -2^-29.
    const SplitReal s3 = TwoSum(s2.hi, -0.5L * square.hi);
    // The small parts, the largest, r^3 P(r), last.
    Real80 small = (s1.lo + s2.lo) + s3.lo;
    // The table's second half. Without it the logarithm of C would be good to 80 bits only, too
    // coarse to decide how the final value rounds.
    small += minus_log_inverse.lo;
    // The part of k ln 2 that kLn2Hi leaves out; k_real is the same factor as in s1, so the two
    // products belong to one k.
    small += k_real * kLn2Lo;
    // r_lo enters the series to first order: here from the term r, and on the next line from -r^2
    // / 2, whose change for a small step r_lo is -r r_lo.
    small += r_lo;
    // Below 2^-83 in magnitude. The second-order part, r_lo^2 / 2, is below 2^-148 and is dropped.
    small -= r_hi * r_lo;
    // Same sign and factor as the square.hi term in s3, so that together they make -r^2 / 2 for
    // the exact square of r_hi.
    small -= 0.5L * square.lo;
    // Added after the tiny terms so that they are summed at their own scale first; starting from
    // this one would round each of them to its coarser last place.
    small += cubic_on;
    // Joins the two sums again: s3.hi and small may overlap, while after this step hi is their sum
    // rounded to 80 bits and lo is at most half a unit in its last place.
    const SplitReal result = TwoSum(s3.hi, small);
    // hi is what ExactLog returns when DecidesRounding accepts the pair; otherwise the pair is
    // discarded and MPFR computes the value. For q = 1 every term is 0 and so are both parts.
    return {result.hi, result.lo};
}

// The table entry for i, not for a position in the table: i must lie between 384 and 768, and
// nothing here checks it. i = 512 gives the zero pair, i = 384 gives -ln(5461 / 4096).
SplitReal MinusLogOfNearInverse(int index) { return kMinusLogInverse[index - kFirstIndex]; }

// ln 2 as the pair ApproximateLog multiplies by k. hi is kept short at 48 bits, so it is not ln 2
// rounded to 80 bits; the two parts have to be used together.
SplitReal Ln2Split() { return {kLn2Hi, kLn2Lo}; }

}  // namespace lumova
