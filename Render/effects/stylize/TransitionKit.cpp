/*
 * Draws a transition from the layer's own image to that of a target layer in one shader pass.
 * prepareForFrame loads the stream values and turns pixel positions into fractions. drawSelf then
 * has makeTransform build an inverse transform for each image, weights the lens and colour
 * settings by progress, and leaves sampling, grading and mixing to the fragment program.
 * ActionProgress shapes the weights, and GetResultForFrame supplies the wiggle by interpolating
 * repeatable noise read from the digits of pi. prepareForFrame has to come before drawSelf,
 * because both work on mValues.
 */
#include "effects/stylize/TransitionKit.h"

#include <cmath>
#include <cstdint>

#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const TransitionKit::kMatchName = "JX_Transition_Kit";

namespace {

// Constructed during static initialisation. kMatchName is a constant pointer to a literal and
// therefore already set by then, whatever order the other globals are built in.
const EffectRegistrar<TransitionKit> registrar{TransitionKit::kMatchName};

// Labels for bare boolean arguments in the stream table: kHold goes to a Row, kPercent and kChoice
// to its loads call.
constexpr bool kHold = true;
constexpr bool kPercent = true;
constexpr bool kChoice = true;
constexpr float kDegrees = 0.017453292f;

// The first 10,021 decimal digits of pi, the leading 3 included.
const char kDigits[]
    = "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067"
      "9821480865132823066470938446095505822317253594081284811174502841027019385211055596446229489549303819"
      "6442881097566593344612847564823378678316527120190914564856692346034861045432664821339360726024914127"
      "3724587006606315588174881520920962829254091715364367892590360011330530548820466521384146951941511609"
      "4330572703657595919530921861173819326117931051185480744623799627495673518857527248912279381830119491"
      "2983367336244065664308602139494639522473719070217986094370277053921717629317675238467481846766940513"
      "2000568127145263560827785771342757789609173637178721468440901224953430146549585371050792279689258923"
      "5420199561121290219608640344181598136297747713099605187072113499999983729780499510597317328160963185"
      "9502445945534690830264252230825334468503526193118817101000313783875288658753320838142061717766914730"
      "3598253490428755468731159562863882353787593751957781857780532171226806613001927876611195909216420198"
      "9380952572010654858632788659361533818279682303019520353018529689957736225994138912497217752834791315"
      "1557485724245415069595082953311686172785588907509838175463746493931925506040092770167113900984882401"
      "2858361603563707660104710181942955596198946767837449448255379774726847104047534646208046684259069491"
      "2933136770289891521047521620569660240580381501935112533824300355876402474964732639141992726042699227"
      "9678235478163600934172164121992458631503028618297455570674983850549458858692699569092721079750930295"
      "5321165344987202755960236480665499119881834797753566369807426542527862551818417574672890977772793800"
      "0816470600161452491921732172147723501414419735685481613611573525521334757418494684385233239073941433"
      "3454776241686251898356948556209921922218427255025425688767179049460165346680498862723279178608578438"
      "3827967976681454100953883786360950680064225125205117392984896084128488626945604241965285022210661186"
      "3067442786220391949450471237137869609563643719172874677646575739624138908658326459958133904780275900"
      "9946576407895126946839835259570982582262052248940772671947826848260147699090264013639443745530506820"
      "3496252451749399651431429809190659250937221696461515709858387410597885959772975498930161753928468138"
      "2686838689427741559918559252459539594310499725246808459872736446958486538367362226260991246080512438"
      "8439045124413654976278079771569143599770012961608944169486855584840635342207222582848864815845602850"
      "6016842739452267467678895252138522549954666727823986456596116354886230577456498035593634568174324112"
      "5150760694794510965960940252288797108931456691368672287489405601015033086179286809208747609178249385"
      "8900971490967598526136554978189312978482168299894872265880485756401427047755513237964145152374623436"
      "4542858444795265867821051141354735739523113427166102135969536231442952484937187110145765403590279934"
      "4037420073105785390621983874478084784896833214457138687519435064302184531910484810053706146806749192"
      "7819119793995206141966342875444064374512371819217999839101591956181467514269123974894090718649423196"
      "1567945208095146550225231603881930142093762137855956638937787083039069792077346722182562599661501421"
      "5030680384477345492026054146659252014974428507325186660021324340881907104863317346496514539057962685"
      "6100550810665879699816357473638405257145910289706414011097120628043903975951567715770042033786993600"
      "7230558763176359421873125147120532928191826186125867321579198414848829164470609575270695722091756711"
      "6722910981690915280173506712748583222871835209353965725121083579151369882091444210067510334671103141"
      "2671113699086585163983150197016515116851714376576183515565088490998985998238734552833163550764791853"
      "5893226185489632132933089857064204675259070915481416549859461637180270981994309924488957571282890592"
      "3233260972997120844335732654893823911932597463667305836041428138830320382490375898524374417029132765"
      "6180937734440307074692112019130203303801976211011004492932151608424448596376698389522868478312355265"
      "8213144957685726243344189303968642624341077322697802807318915441101044682325271620105265227211166039"
      "6665573092547110557853763466820653109896526918620564769312570586356620185581007293606598764861179104"
      "5334885034611365768675324944166803962657978771855608455296541266540853061434443185867697514566140680"
      "0700237877659134401712749470420562230538994561314071127000407854733269939081454664645880797270826683"
      "0634328587856983052358089330657574067954571637752542021149557615814002501262285941302164715509792592"
      "3099079654737612551765675135751782966645477917450112996148903046399471329621073404375189573596145890"
      "1938971311179042978285647503203198691514028708085990480109412147221317947647772622414254854540332157"
      "1853061422881375850430633217518297986622371721591607716692547487389866549494501146540628433663937900"
      "3976926567214638530673609657120918076383271664162748888007869256029022847210403172118608204190004229"
      "6617119637792133757511495950156604963186294726547364252308177036751590673502350728354056704038674351"
      "3622224771589150495309844489333096340878076932599397805419341447377441842631298608099888687413260472"
      "1569516239658645730216315981931951673538129741677294786724229246543668009806769282382806899640048243"
      "5403701416314965897940924323789690706977942236250822168895738379862300159377647165122893578601588161"
      "7557829735233446042815126272037343146531977774160319906655418763979293344195215413418994854447345673"
      "8316249934191318148092777710386387734317720754565453220777092120190516609628049092636019759882816133"
      "2316663652861932668633606273567630354477628035045077723554710585954870279081435624014517180624643626"
      "7945612753181340783303362542327839449753824372058353114771199260638133467768796959703098339130771098"
      "7040859133746414428227726346594704745878477872019277152807317679077071572134447306057007334924369311"
      "3835049316312840425121925651798069411352801314701304781643788518529092854520116583934196562134914341"
      "5956258658655705526904965209858033850722426482939728584783163057777560688876446248246857926039535277"
      "3480304802900587607582510474709164396136267604492562742042083208566119062545433721315359584506877246"
      "0290161876679524061634252257719542916299193064553779914037340432875262888963995879475729174642635745"
      "5254079091451357111369410911939325191076020825202618798531887705842972591677813149699009019211697173"
      "7278476847268608490033770242429165130050051683233643503895170298939223345172201381280696501178440874"
      "5196012122859937162313017114448464090389064495444006198690754851602632750529834918740786680881833851"
      "0228334508504860825039302133219715518430635455007668282949304137765527939751754613953984683393638304"
      "7461199665385815384205685338621867252334028308711232827892125077126294632295639898989358211674562701"
      "0218356462201349671518819097303811980049734072396103685406643193950979019069963955245300545058068550"
      "1956730229219139339185680344903982059551002263535361920419947455385938102343955449597783779023742161"
      "7271117236434354394782218185286240851400666044332588856986705431547069657474585503323233421073015459"
      "4051655379068662733379958511562578432298827372319898757141595781119635833005940873068121602876496286"
      "7446047746491599505497374256269010490377819868359381465741268049256487985561453723478673303904688383"
      "4363465537949864192705638729317487233208376011230299113679386270894387993620162951541337142489283072"
      "2012690147546684765357616477379467520049075715552781965362132392640616013635815590742202020318727760"
      "5277219005561484255518792530343513984425322341576233610642506390497500865627109535919465897514131034"
      "8227693062474353632569160781547818115284366795706110861533150445212747392454494542368288606134084148"
      "6377670096120715124914043027253860764823634143346235189757664521641376796903149501910857598442391986"
      "2916421939949072362346468441173940326591840443780513338945257423995082965912285085558215725031071257"
      "0126683024029295252201187267675622041542051618416348475651699981161410100299607838690929160302884002"
      "6910414079288621507842451670908700069928212066041837180653556725253256753286129104248776182582976515"
      "7959847035622262934860034158722980534989650226291748788202734209222245339856264766914905562842503912"
      "7577102840279980663658254889264880254566101729670266407655904290994568150652653053718294127033693137"
      "8517860904070866711496558343434769338578171138645587367812301458768712660348913909562009939361031029"
      "1616152881384379099042317473363948045759314931405297634757481193567091101377517210080315590248530906"
      "6920376719220332290943346768514221447737939375170344366199104033751117354719185504644902636551281622"
      "8824462575916333039107225383742182140883508657391771509682887478265699599574490661758344137522397096"
      "8340800535598491754173818839994469748676265516582765848358845314277568790029095170283529716344562129"
      "6404352311760066510124120065975585127617858382920419748442360800719304576189323492292796501987518721"
      "2726750798125547095890455635792122103334669749923563025494780249011419521238281530911407907386025152"
      "2742995818072471625916685451333123948049470791191532673430282441860414263639548000448002670496248201"
      "7928964766975831832713142517029692348896276684403232609275249603579964692565049368183609003238092934"
      "5958897069536534940603402166544375589004563288225054525564056448246515187547119621844396582533754388"
      "5690941130315095261793780029741207665147939425902989695946995565761218656196733786236256125216320862"
      "8692221032748892186543648022967807057656151446320469279068212073883778142335628236089632080682224680"
      "1224826117718589638140918390367367222088832151375560037279839400415297002878307667094447456013455641"
      "7254370906979396122571429894671543578468788614445812314593571984922528471605049221242470141214780573"
      "4551050080190869960330276347870810817545011930714122339086639383395294257869050764310063835198343893"
      "4159613185434754649556978103829309716465143840700707360411237359984345225161050702705623526601276484"
      "8308407611830130527932054274628654036036745328651057065874882256981579367897669742205750596834408697"
      "3502014102067235850200724522563265134105592401902742162484391403599895353945909440704691209140938700"
      "1264560016237428802109276457931065792295524988727584610126483699989225695968815920560010165525637567"
      "856672279661988578279";

// Upper bound for the start of the six-digit window in GetDstValueForIndex. A sine is at most 1,
// so the positions computed there end at 10000 and the window at index 10005, inside the table.
constexpr int kLastPosition = 10016;

// fragmentSource joins this head, one of the two tile functions and the body in that order, since
// GLSL needs uniforms and functions declared before their use. The uniform names are matched as
// strings with those set in drawSelf, so a rename has to be made in both places.
const char* const kFragmentHead = "varying vec2 uv;\n"
                                  "uniform vec2 viewPort;\n"
                                  "uniform sampler2D previousTexture;\n"
                                  "uniform sampler2D nextTexture;\n"
                                  "uniform float previousFlip;\n"
                                  "uniform float nextFlip;\n"
                                  "uniform float factor;\n"
                                  "uniform mat3 transform0;\n"
                                  "uniform mat3 transform1;\n"
                                  "uniform float lensDistortion0;\n"
                                  "uniform float lensDistortion1;\n"
                                  "uniform float chromaticAberration;\n"
                                  "uniform vec4 tintColor;\n"
                                  "uniform float tint;\n"
                                  "uniform float hueAdjust;\n"
                                  "uniform float saturation;\n"
                                  "uniform float brightness;\n"
                                  "uniform float contrast;\n"
                                  "uniform int layerMode;\n";

// Folds a coordinate into the unit square for layer modes above 0. With layerMode 1, mod(t, 1.0)
// is 0 and the image simply repeats. With 2, odd tiles are mirrored: u = 1.25 gives t = 1 and v =
// 0.25, mod(1, 2) is 1, and the result is 0.75. A layerMode of 0 would make mod divide by zero, so
// that mode uses the plain version.
const char* const kRepeatTile = "vec2 tile(vec2 u)\n"
                                "{\n"
                                "    vec2 t = floor(u);\n"
                                "    vec2 v = abs(fract(u));\n"
                                "    return mix(v, 1.0 - v, mod(t, float(layerMode)));\n"
                                "}\n";

// Needs no folding, because the inside test put in for CLIP0 and CLIP1 already skips pixels whose
// coordinate lies outside the image. That test looks at the coordinate before distort moves it.
const char* const kPlainTile = "vec2 tile(vec2 u)\n"
                               "{\n"
                               "    return u;\n"
                               "}\n";

// Works backwards from the output pixel: main applies the inverse transforms in y-down pixels,
// then returns to y-up texture coordinates. For flip -1, read turns t.y into 1 - t.y. distort
// scales the distance from the centre by 1 + r2 * k: at corner (1, 1) r2 is 0.5, so k = 0.2 gives
// 1.1 and a read at 1.05. sampleSide uses a different k per channel, which separates the colours
// towards the edges, and keeps green's alpha. process grades colour divided by alpha; main
// multiplies alpha back before mixing, so transparent pixels add no colour.
const char* const kFragmentBody
    = "vec2 distort(vec2 u, float k)\n"
      "{\n"
      "    vec2 t = u - 0.5;\n"
      "    float r2 = t.x * t.x + t.y * t.y;\n"
      "    return (1.0 + r2 * k) * t + 0.5;\n"
      "}\n"
      "vec4 read(sampler2D tex, vec2 u, float flip)\n"
      "{\n"
      "    vec2 t = tile(u);\n"
      "    return texture2D(tex, vec2(t.x, t.y * sign(flip) + step(flip, 0.0)));\n"
      "}\n"
      "vec4 sampleSide(sampler2D tex, vec2 u, float flip, float k)\n"
      "{\n"
      "    vec4 r = read(tex, distort(u, k + chromaticAberration), flip);\n"
      "    vec4 g = read(tex, distort(u, k), flip);\n"
      "    vec4 b = read(tex, distort(u, k - chromaticAberration), flip);\n"
      "    return vec4(JX_DivideAlpha_1(r.r, r.a), JX_DivideAlpha_1(g.g, g.a), JX_DivideAlpha_1(b.b, b.a), g.a);\n"
      "}\n"
      "vec4 process(vec4 colour)\n"
      "{\n"
      "    float l = dot(colour.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
      "    colour.rgb = mix(colour.rgb, tintColor.rgb * l, tint);\n"
      "    float y = dot(colour, vec4(0.299, 0.587, 0.114, 0.0));\n"
      "    float i = dot(colour, vec4(0.595716, -0.274453, -0.321263, 0.0));\n"
      "    float q = dot(colour, vec4(0.211456, -0.522591, 0.31135, 0.0));\n"
      "    float hue = i == 0.0 ? 0.0 : atan(q, i);\n"
      "    float chroma = sqrt(i * i + q * q);\n"
      "    hue -= hueAdjust;\n"
      "    i = chroma * cos(hue);\n"
      "    q = chroma * sin(hue);\n"
      "    vec3 rgb = vec3(y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q);\n"
      "    rgb = mix(vec3(l), rgb, saturation);\n"
      "    rgb += brightness;\n"
      "    rgb = (rgb - 0.5) * contrast + 0.5;\n"
      "    return vec4(rgb, colour.a);\n"
      "}\n"
      "bool inside(vec2 u)\n"
      "{\n"
      "    return abs(floor(u.x)) + abs(floor(u.y)) <= 0.0001;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec2 pos = vec2(gl_FragCoord.x, viewPort.y - gl_FragCoord.y);\n"
      "    vec3 pos0 = transform0 * vec3(pos, 1.0);\n"
      "    vec3 pos1 = transform1 * vec3(pos, 1.0);\n"
      "    vec2 uv0 = vec2(pos0.x / viewPort.x, 1.0 - pos0.y / viewPort.y);\n"
      "    vec2 uv1 = vec2(pos1.x / viewPort.x, 1.0 - pos1.y / viewPort.y);\n"
      "    vec4 start = vec4(0.0);\n"
      "    vec4 end = vec4(0.0);\n"
      "    if (CLIP0) {\n"
      "        start = process(sampleSide(previousTexture, uv0, previousFlip, lensDistortion0));\n"
      "    }\n"
      "    if (CLIP1) {\n"
      "        end = process(sampleSide(nextTexture, uv1, nextFlip, lensDistortion1));\n"
      "    }\n"
      "    start.rgb *= start.a;\n"
      "    end.rgb *= end.a;\n"
      "    gl_FragColor = mix(start, end, factor);\n"
      "}\n";

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the search
    // string cannot cause an endless loop.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

// Variant 0 shows each image once and leaves the area around it transparent. Any other variant
// fills the whole output with tiles, and the layerMode uniform chooses between repeating and
// mirroring.
std::string TransitionKit::fragmentSource(int variant)
{
    std::string source = std::string(kFragmentHead) + (variant == 0 ? kPlainTile : kRepeatTile) + kFragmentBody;
    // CLIP0 and CLIP1 are markers in the body, not GLSL identifiers, so both have to be replaced
    // before the source can compile. With tiling, each coordinate lands on some part of the image
    // and the condition is simply true.
    replaceAll(source, "CLIP0", variant == 0 ? "inside(uv0)" : "true");
    replaceAll(source, "CLIP1", variant == 0 ? "inside(uv1)" : "true");
    return source;
}

// The table is built on the first call and shared by all instances. Each row ties a stream to the
// member of TransitionKitValues it fills. A default of 0 is neutral for scale, saturation and
// contrast too, because makeTransform and drawSelf add 1 to them. Target Layer has to stay the
// first row, since generateSourceTime takes the front stream for it.
const StreamTable<TransitionKit, TransitionKitValues>& TransitionKit::streamTable()
{
    using E = TransitionKit;
    using V = TransitionKitValues;
    using Row = StreamTable<E, V>::Row;
    const int n = PropertyValue::kOneD;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Transition_Kit-0001", "Target Layer", PropertyValue::kText, {}, kHold).loads(&V::targetLayer),
            Row("JX_Transition_Kit-0002", "Layer Mode", n, 0, kHold).loads(&V::layerMode, kChoice),
            Row("JX_Transition_Kit-0003", "Progress", n, 0).loads(&V::progress, kPercent),
            Row("JX_Transition_Kit-0005", "Center", PropertyValue::kSpatial2D, PropertyValue(Vec2T<float>(0, 0), true))
                .loads(&V::center),
            Row("JX_Transition_Kit-0006", "Offset X", n, 0).loads(&V::offsetX, kPercent),
            Row("JX_Transition_Kit-0007", "Offset Y", n, 0).loads(&V::offsetY, kPercent),
            Row("JX_Transition_Kit-0008", "Offset Mode", n, 0, kHold).loads(&V::offsetMode, kChoice),
            Row("JX_Transition_Kit-0009", "Scale X", n, 0).loads(&V::scaleX, kPercent),
            Row("JX_Transition_Kit-0010", "Scale Y", n, 0).loads(&V::scaleY, kPercent),
            Row("JX_Transition_Kit-0011", "Scale Mode", n, 0, kHold).loads(&V::scaleMode, kChoice),
            Row("JX_Transition_Kit-0012", "Rotation", n, 0).loads(&V::rotation),
            Row("JX_Transition_Kit-0013", "Rotation Mode", n, 0, kHold).loads(&V::rotationMode, kChoice),
            Row("JX_Transition_Kit-0016", "Wiggle Position", n, 0).loads(&V::wigglePosition),
            Row("JX_Transition_Kit-0017", "Wiggle Rotation", n, 0).loads(&V::wiggleRotation),
            Row("JX_Transition_Kit-0018", "Wiggle Scale", n, 0).loads(&V::wiggleScale, kPercent),
            Row("JX_Transition_Kit-0019", "Wiggle Frequency", n, 0).loads(&V::wiggleFrequency),
            Row("JX_Transition_Kit-0020", "Uniform Wiggle", n, 0).loads(&V::uniformWiggle),
            Row("JX_Transition_Kit-0023", "Distortion Scale", n, 0).loads(&V::distortion, kPercent),
            Row("JX_Transition_Kit-0024", "Chromatic Aberration Scale", n, 0).loads(&V::aberration, kPercent),
            Row("JX_Transition_Kit-0025", "Distortion Mode", n, 0, kHold).loads(&V::distortionMode, kChoice),
            Row("JX_Transition_Kit-0028", "Tint Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 1, 1, 1)))
                .loads(&V::tintColor),
            Row("JX_Transition_Kit-0029", "Tint Strength", n, 0).loads(&V::tintStrength, kPercent),
            Row("JX_Transition_Kit-0030", "Hue", n, 0).loads(&V::hue, kPercent),
            Row("JX_Transition_Kit-0031", "Saturation", n, 0).loads(&V::saturation, kPercent),
            Row("JX_Transition_Kit-0032", "Brightness", n, 0).loads(&V::brightness, kPercent),
            Row("JX_Transition_Kit-0033", "Contrast", n, 0).loads(&V::contrast, kPercent),
        });
    return table;
}

TransitionKit::TransitionKit(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "previousTexture", EffectCoords::InputUv)
{
    streamTable().create(*this);
    // Both programs are registered up front, so drawSelf only has to pick a key when the layer
    // mode differs from one frame to the next.
    addShaderToManager(0);
    addShaderToManager(1);
}

TransitionKit::TransitionKit(const TransitionKit& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

TransitionKit::~TransitionKit() = default;

// Variant 0 is stored under the mode 0 suffix and the tiling variant under an empty one. drawSelf
// builds its key by the same rule, so the two have to change together.
void TransitionKit::addShaderToManager(int variant)
{
    registerShader(
        variant == 0 ? modeSuffix(0) : std::string(), GLPassRunner::kPlainQuadVertex, fragmentSource(variant));
}

// Fills values with count noise numbers for one step, each from -amplitude up to just below
// +amplitude for a positive amplitude. The result depends on the arguments alone, with no random
// state, so a frame looks the same however often and in whatever order frames are rendered.
void TransitionKit::GetDstValueForIndex(unsigned int step, float* values, int count, float amplitude)
{
    for (int i = 0; i < count; ++i) {
        // Gives each component of each step its own index: with count 2, step 4 uses 8 and 9, and
        // step 5 uses 10 and 11. Unsigned arithmetic makes overflow wrap around in a defined way.
        const uint32_t n = static_cast<uint32_t>(step) * static_cast<uint32_t>(count) + static_cast<uint32_t>(i);
        const float s = std::sin(static_cast<float>(n) * kDegrees);
        // The index is taken as an angle in degrees, and its sine picks where to start reading the
        // digits. Negative sines have no place in the table and use position 0.
        int pos = static_cast<int>(s * 10000.0f);
        if (pos < 0 || pos > kLastPosition) {
            pos = 0;
        }
        // Joins six digits into a number from 0 to 999999, which the line after the loop maps to
        // -1 up to nearly 1. At step 0 with count 1 the position is 0, the digits are 314159, and
        // the value is 2 * (0.314159 - 0.5) = -0.371682 times the amplitude.
        int g = 0;
        for (int k = 0; k < 6; ++k) {
            g = g * 10 + (kDigits[pos + k] - '0');
        }
        values[i] = static_cast<float>(2.0 * (g / 1000000.0 - 0.5)) * amplitude;
    }
}

// Gives smooth noise at a time by blending linearly between the values of two neighbouring steps,
// with frequency steps per second. For time 1.5 and frequency 3, x is 4.5, so the result is
// halfway between steps 4 and 5. A frequency of 0 holds step 0, which is generally not a zero
// value. With a count of 0 or less, values is left untouched.
void TransitionKit::GetResultForFrame(float time, float* values, int count, float amplitude, float frequency)
{
    if (count <= 0) {
        return;
    }
    const float x = time * frequency;
    const unsigned int g = static_cast<unsigned int>(static_cast<long long>(std::floor(x)));
    const float f = x - static_cast<float>(g);
    // On a step, or within rounding of it, the step's own values are the answer, which saves the
    // second lookup and the two buffers.
    if (std::fabs(f) <= 0.000001f) {
        GetDstValueForIndex(g, values, count, amplitude);
        return;
    }
    std::vector<float> a(static_cast<size_t>(count));
    std::vector<float> b(static_cast<size_t>(count));
    GetDstValueForIndex(g, a.data(), count, amplitude);
    GetDstValueForIndex(g + 1, b.data(), count, amplitude);
    for (int i = 0; i < count; ++i) {
        // Equal ends are passed through as they are, so the blend cannot add rounding noise to a
        // constant stretch.
        values[i] = a[i] == b[i] ? a[i] : a[i] * (1.0f - f) + b[i] * f;
    }
}

// Turns progress into the weight of an effect. InAndOut rises to 1 at the midpoint and falls back:
// 0.25 gives 0.5, 0.5 gives 1, and 1 gives 0. Any other mode follows progress directly and is at
// full weight at the end.
float TransitionKit::ActionProgress(float progress, int mode)
{
    if (mode != InAndOut) {
        return progress;
    }
    const double ramp = 1.0 - 2.0 * static_cast<double>(progress);
    return 1.0f - std::fabs(static_cast<float>(ramp));
}

// Rewrites the centre and the position wiggle from pixels to fractions of a reference size, so
// that makeTransform can scale them to the layer's current size. The division happens in place on
// mValues, so the base call that loads the values has to come first.
void TransitionKit::prepareForFrame(const TimeUnit& time)
{
    StreamedShaderEffect::prepareForFrame(time);
    Vec2T<float> reference(static_cast<float>(originalDataRatio().x), static_cast<float>(originalDataRatio().y));
    // Without an original data size, the layer's base size serves as the reference. If there is no
    // parent either, the reference stays zero and the guards below skip the division.
    if (originalDataRatio().isZero() && mParent != nullptr) {
        const Vec2i base = mParent->layerSizeExtendData().baseSize;
        reference = Vec2T<float>(static_cast<float>(base.x), static_cast<float>(base.y));
    }
    // A zero reference leaves the values as loaded instead of dividing by zero.
    if (reference.x != 0.0f) {
        // A centre x of 960 against a reference of 1920 becomes 0.5, which makeTransform places at
        // 540 on a base width of 1080. The position wiggle is one number for both axes and is
        // measured against the width.
        mValues.center.x /= reference.x;
        mValues.wigglePosition /= reference.x;
    }
    if (reference.y != 0.0f) {
        mValues.center.y /= reference.y;
    }
}

// Builds the map from output pixels back to source pixels for one image: side 1 is the layer's own
// image, -1 the target's. The forward map scales and rotates about the centre c and then puts c at
// T; its inverse is returned because the shader starts from the output pixel. Offset, scale and
// rotation each have their own weight, and the wiggle is added to the stream values before
// weighting, so at weight 0 it has no effect.
void TransitionKit::makeTransform(const TimeUnit& time, float side, const Vec2T<float>& size, AffineT<float>& out)
{
    const TransitionKitValues& v = mValues;
    const float p = v.progress;
    const float wO = ActionProgress(p, v.offsetMode);
    const float wS = ActionProgress(p, v.scaleMode);
    const float wR = ActionProgress(p, v.rotationMode);
    const float frequency = v.wiggleFrequency;
    const float t = static_cast<float>(time.seconds());
    // Without a parent there is no size record, and both the wiggle amplitude and the centre stay
    // zero.
    const LayerSizeExtendData* record = mParent ? &mParent->layerSizeExtendData() : nullptr;
    const float extendedWidth = record ? static_cast<float>(record->size.x) : 0.0f;
    const float amplitude = mParent ? mParent->convertByResolutionRatio(extendedWidth * v.wigglePosition)
                                    : extendedWidth * v.wigglePosition;
    float offset[2];
    float scale[2];
    // A uniform wiggle draws one number and copies it to both axes. Otherwise the axes get
    // separate numbers, and since count is part of the noise index, the two settings follow
    // different sequences. The weights also scale the frequency, so the wiggle speeds up as the
    // weight grows.
    if (v.uniformWiggle) {
        GetResultForFrame(t, offset, 1, amplitude, wO * frequency);
        GetResultForFrame(t, scale, 1, v.wiggleScale, wS * frequency);
        offset[1] = offset[0];
        scale[1] = scale[0];
    } else {
        GetResultForFrame(t, offset, 2, amplitude, wO * frequency);
        GetResultForFrame(t, scale, 2, v.wiggleScale, wS * frequency);
    }
    float rotation = 0.0f;
    GetResultForFrame(t, &rotation, 1, v.wiggleRotation, wR * frequency);
    // Overwritten by each call. The wiggle does not depend on side, so the two calls in drawSelf
    // store the same numbers.
    mWiggleOffset = Vec2T<float>(offset[0], offset[1]);
    mWiggleScale = Vec2T<float>(scale[0], scale[1]);
    mWiggleRotation = rotation;

    const float offsetPx[2] = {size.x * v.offsetX, size.y * v.offsetY};
    const float o[2] = {offsetPx[0] + offset[0], offsetPx[1] + offset[1]};
    const float base[2] = {1.0f + v.scaleX, 1.0f + v.scaleY};
    const float s[2] = {base[0] + scale[0], base[1] + scale[1]};
    const float r = v.rotation + rotation;

    // The centre goes from a fraction to pixels of the base size, is shifted by the record's
    // offset, and is then converted to the resolution being rendered, the unit that size and T
    // use.
    Vec2T<float> c(0, 0);
    if (record != nullptr) {
        const Vec2T<float> at(static_cast<float>(record->baseSize.x) * v.center.x + record->offset.x,
            static_cast<float>(record->baseSize.y) * v.center.y + record->offset.y);
        c = mParent->convertByResolutionRatio(at);
    }
    float T[2];
    float S[2];
    // Still in degrees; the conversion to radians follows once the target's correction has been
    // applied.
    float theta = r == 0.0f ? 0.0f : wR * r;
    // With a non-zero offset mode, the target image moves in from the opposite end instead of
    // sharing the motion of the layer's own image. The offset mode alone selects this, for scale
    // and rotation as well.
    const bool nextFormula = side != 1.0f && v.offsetMode != 0;
    const float half[2] = {size.x / 2.0f, size.y / 2.0f};
    for (int k = 0; k < 2; ++k) {
        // Blends from 1 at weight 0 to s at weight 1, with an exact 1 when there is nothing to
        // scale.
        const float scaled = s[k] == 1.0f ? 1.0f : (1.0f - wS) + wS * s[k];
        if (nextFormula) {
            // Starts the target one full offset behind. With width 1000, offsetX 0.5, no wiggle
            // and a weight of 0.25, the layer's own image is at 500 + 125 = 625 and the target at
            // 500 - 500 + 125 = 125. The target reaches the middle, 500, at weight 1.
            T[k] = half[k] - offsetPx[k] + wO * o[k];
            // Dividing by the full scale lets the target end at its natural size. With scaleX 1
            // the base is 2: at weight 0 the target has scale 0.5, at 0.25 it has 1.25 / 2 =
            // 0.625, and at 1 it has 2 / 2 = 1.
            S[k] = scaled / base[k];
        } else {
            T[k] = half[k] + wO * o[k];
            S[k] = scaled;
        }
    }
    if (nextFormula) {
        // Shifts the target's turn back by the full rotation, so that it begins at -rotation and,
        // apart from the wiggle, is upright at weight 1.
        theta -= v.rotation;
    }
    const double radians = static_cast<double>(theta * kDegrees);
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    // Rotation times scale, with the scale applied first along the image's own axes. As y points
    // down, a positive angle turns the image clockwise.
    const double m00 = cs * S[0];
    const double m01 = -sn * S[1];
    const double m10 = sn * S[0];
    const double m11 = cs * S[1];
    // Chosen so that the centre c lands exactly on T, which keeps it fixed under rotation and
    // scale.
    const double tx = T[0] - (m00 * c.x + m01 * c.y);
    const double ty = T[1] - (m10 * c.x + m11 * c.y);
    const double det = m00 * m11 - m01 * m10;
    // The determinant is the product of the two scales. Near zero the image has collapsed to a
    // line or a point and has no inverse, so a default AffineT is returned instead of dividing.
    if (std::fabs(det) < 0.000001) {
        out = AffineT<float>();
        return;
    }
    // Inverts the 2x2 part, then the translation through it. With scale 2, no rotation, T.x = 500
    // and c.x = 400, tx is 500 - 800 = -300, i00 is 0.5 and the inverse shift is 150. Output pixel
    // 500 thus reads 250 + 150 = 400, the centre.
    const double i00 = m11 / det;
    const double i01 = -m01 / det;
    const double i10 = -m10 / det;
    const double i11 = m00 / det;
    out = AffineT<float>(static_cast<float>(i00), static_cast<float>(i01), static_cast<float>(-(i00 * tx + i01 * ty)),
        static_cast<float>(i10), static_cast<float>(i11), static_cast<float>(-(i10 * tx + i11 * ty)));
}

// Passes on the source time for the target layer, whose stream is the front one because its row
// comes first in the table. An empty stream list is passed on as null.
void TransitionKit::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    forwardSourceTime(mStreams.empty() ? nullptr : mStreams.front(), time, sourceTimes, visitedLayers);
}

// Computes the values for both images and issues a single pass. Returns false without an input or
// a parent, otherwise whatever drawPass reports.
bool TransitionKit::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || !mParent) {
        return false;
    }
    // The default texture stands in for a missing target and for a target without a source image.
    const EffectLayerImage next = layerImage(mValues.targetLayer, input, time);
    const Vec2i view = outputSize();
    const Vec2T<float> size(static_cast<float>(view.x), static_cast<float>(view.y));
    const TransitionKitValues& v = mValues;
    const float p = v.progress;
    const float wD = ActionProgress(p, v.distortionMode);
    // The colour settings use the in-and-out weight whatever modes are chosen. At progress 0 and
    // 1, tint, hue and brightness are 0 while saturation and contrast are 1, so neither end of the
    // transition is graded.
    const float c = ActionProgress(p, InAndOut);
    AffineT<float> transform0;
    AffineT<float> transform1;
    makeTransform(time, 1.0f, size, transform0);
    makeTransform(time, -1.0f, size, transform1);

    // Layer mode 0 needs the program with the inside test; the other modes share the tiling
    // program, registered without a suffix.
    GLPass pass = inputPass(v.layerMode == 0 ? shaderKey(modeSuffix(0)) : shaderKey(), input);
    pass.inputs.push_back(GLPassInput("nextTexture", next.texture, 1));
    // The factor is the plain progress, so the cross-fade is linear in every mode. In a non-zero
    // distortion mode the two lenses run one behind the other: with distortion 0.4 and a weight of
    // 0.25, the layer's own image gets -0.1 and the target 0.3, which falls to 0 at weight 1. In
    // mode 0 both get the same value. Hue counts in full turns, so 0.25 at the midpoint rotates
    // the colours by a quarter circle.
    pass.values = {
        GLPassValue::Float("previousFlip", input->flipped ? -1.0f : 1.0f),
        GLPassValue::Float("nextFlip", next.texture && next.texture->flipped ? -1.0f : 1.0f),
        GLPassValue::Int("layerMode", v.layerMode),
        GLPassValue::Float("viewPort", size.x, size.y),
        GLPassValue::Float("factor", p),
        GLPassValue::Float("lensDistortion0", -v.distortion * wD),
        GLPassValue::Float("lensDistortion1", v.distortionMode != 0 ? v.distortion * (1.0f - wD) : -v.distortion * wD),
        GLPassValue::Float("chromaticAberration", v.aberration * wD),
        GLPassValue::Color("tintColor", v.tintColor),
        GLPassValue::Float("tint", v.tintStrength * c),
        GLPassValue::Float("hueAdjust", v.hue * c * 6.2831855f),
        GLPassValue::Float("saturation", v.saturation * c + 1.0f),
        GLPassValue::Float("brightness", v.brightness * c),
        GLPassValue::Float("contrast", v.contrast * c + 1.0f),
    };
    // The matrices are captured by value, so the pass holds its own copies and does not refer to
    // this function's locals. Captures are const unless the lambda is mutable, and mutable lets
    // their addresses be passed as non-const pointers.
    pass.uniforms = [transform0, transform1](GLShader& shader) mutable {
        shader.setUniformMatrix3f("transform0", &transform0, 1);
        shader.setUniformMatrix3f("transform1", &transform1, 1);
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
