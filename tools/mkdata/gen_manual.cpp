// The suite's manual, "manual.pdf" beside the programs, which the editors'
// ヘルプ › マニュアル (F1) opens: a few pages in Japanese on making, playing,
// saving and exporting a dance in Korvel, and on what Pindle and Ostra make
// for it, typeset here from the text below with Qt's PDF writer.
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "tools/mkdata/generators.h"
#include "tools/mkdata/pictures/gui_application.h"

namespace mkdata {
namespace {

constexpr const char* kManualHtml = R"(
<h1>Tevora マニュアル</h1>
<p>Tevora は、最大三人のキャラクターを音楽に合わせて踊らせ、短いダンス動画を作るソフトです。
ダンスエディタのコルヴェル、キャラクターエディタのピンドル、コスチュームエディタのオストラを、ランチャーの Tevora から起動します。</p>
<p>このマニュアルでは、コルヴェルでダンスを作って再生し、保存して動画に書き出すまでを順に説明します。</p>

<h2>1. 画面の見かた</h2>
<ul>
<li><b>プレビューウィンドウ</b>（左上）：いまの位置の場面を表示します。下のボタンで再生・停止・先頭へ・末尾へ・ループ再生、赤いボタンで動画出力を行います。</li>
<li><b>プロパティウィンドウ</b>（右上）：上のタブで、ダンス・表情・リップ・エフェクト・カメラ・テキスト・イベント・ステージ・プロジェクトのページを切り替えます。</li>
<li><b>タイムライン</b>（下）：キャラ1〜3・エフェクト・カメラ・テキスト・イベント・全て・お気に入りのタブごとに、アイテムを時間に沿って並べる行があります。</li>
</ul>

<h2>2. キャラクターと音楽を用意する</h2>
<ol>
<li>プロパティウィンドウの一番右（プロジェクト）のタブを開きます。</li>
<li>「Load」を押してキャラクターファイル（.chf）と衣装ファイル（.drf）を選ぶと、いまのスロットにキャラクターが入ります。「≪」「≫」でスロット（キャラクター1〜3）を切り替えます。</li>
<li>「BGM選択」で音楽ファイル（WAV・WMA・OGG・MP3）を選びます。タイムラインの長さを音楽に合わせるか尋ねられます。</li>
<li>「BPM」にテンポを入れるか、「BPM 作成」で曲に合わせてボタンをたたいてテンポを求めます。</li>
</ol>

<h2>3. ダンスを置く</h2>
<ol>
<li>ダンスのタブで、上の文字ボタンか「List」でカテゴリーを選びます。</li>
<li>サムネイルをマウスで押したまま、タイムラインのキャラ1の「ダンス」の行へ運んで離すと、そこにダンスのアイテムができます。表情・リップ・エフェクト・カメラも同じようにそれぞれの行へ置きます。</li>
<li>次のアイテムと重なるときは、後ろのアイテムをずらすか、新しいアイテムを縮めるか尋ねられます。</li>
</ol>

<h2>4. アイテムを動かす・伸ばす・切る</h2>
<ul>
<li>アイテムをクリックすると選択されます。選択したアイテムをドラッグすると時間に沿って動きます。選択していないアイテムの上でドラッグすると、その範囲がマークされます。</li>
<li>アイテムの左右の端にマウスを合わせると矢印の形になり、そのままドラッグすると長さ（ダンスでは速さ）が変わります。</li>
<li>範囲をマークしてその範囲にかかるアイテムを選択し、右クリックの「トリミング」で範囲の外を切り落とします。</li>
<li>右クリックのメニューから、補間・再生速度・左右反転・逆再生・コピーや削除などを行います。</li>
<li>編集は「編集」メニューの「一段階戻る」（Ctrl+Z）で取り消し、「一段階進む」（Ctrl+Shift+Z または Ctrl+Y）でやり直せます。</li>
</ul>

<h2>5. 再生する</h2>
<ul>
<li>プレビューウィンドウの再生ボタン（F5）で再生し、もう一度押すと一時停止します。停止ボタン（F6）で止めて先頭へ戻ります。</li>
<li>Home で先頭へ、End で末尾へ、← → でタイムラインの表示倍率の分だけ位置を動かします。シークバーの溝をクリックすると、その位置へ移ります。</li>
<li>タイムラインの「表示倍率」で時間の目盛りを変えます。「拍吸い付き」を入れると、アイテムが拍の位置にそろいます。</li>
</ul>

<h2>6. 保存する</h2>
<ul>
<li>「ファイル」メニューの「名前を付けて保存」（Ctrl+Shift+S）でプロジェクト（.edf）を保存し、以後は「プロジェクトの上書き保存」（Ctrl+S）で上書きします。</li>
<li>「プロジェクトを開く」（Ctrl+O）で保存したプロジェクトを開きます。最近使用したファイルは「最近使用したファイルを開く」から開けます。</li>
<li>「その他の設定」でバックアップを有効にすると、編集のたびに自動バックアップが作られ、「バックアップファイルを開く」から読み込めます。</li>
</ul>

<h2>7. 動画に書き出す</h2>
<ol>
<li>「ファイル」メニューの「動画出力」か、プレビューウィンドウの赤いボタンで「動画出力」の画面を開きます。</li>
<li>「参照」で出力先の AVI ファイルを決め、フレームレート・出力範囲・動画の圧縮・BGM出力と SE出力を選びます。</li>
<li>「開始」を押すと一コマずつ描いて書き出します。終わるまで画面はそのままにしてください。</li>
</ol>

<h2>8. 終了する</h2>
<p>「ファイル」メニューの「終了」かウィンドウの × で終了します。変更を保存していないときは保存するか尋ねられます。</p>

<h2>9. キャラクターと衣装を作る</h2>
<ul>
<li><b>ピンドル</b>（キャラクターエディタ）：目・眉・口・髪・服・靴・アクセサリーなどのパーツと色、体型を選んでキャラクターを組み立て、キャラクターファイル（.chf）に保存します。</li>
<li><b>オストラ</b>（コスチュームエディタ）：キャラクターに衣装のパーツを着せ、衣装ファイル（.drf）に保存します。</li>
<li>保存したファイルは、コルヴェルのプロジェクトのタブの「Load」で読み込みます。</li>
</ul>
)";

// The PDF writer stamps the document with the time it was written; the
// manual carries a fixed date instead, so that two builds of the same tree
// give the same bytes. The stamp keeps its length, so the file's
// cross-reference offsets stay right.
bool FixCreationDate(const std::filesystem::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string key = "/CreationDate (D:";
  const std::string fixed = "20260101000000Z";
  const size_t at = bytes.find(key);
  if (at == std::string::npos) return true;  // nothing stamped
  const size_t from = at + key.size();
  if (bytes.compare(from + fixed.size(), 1, ")") != 0) return false;
  bytes.replace(from, fixed.size(), fixed);
  std::ofstream out(pdf, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out.flush());
}

}  // namespace

bool WriteManual(const std::filesystem::path& pdfPath, std::string* error) {
  const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
  std::error_code ec;
  std::filesystem::create_directories(pdfPath.parent_path(), ec);
  const std::filesystem::path partial = pdfPath.string() + ".partial";
  {
    QPdfWriter writer(QString::fromStdString(partial.string()));
    writer.setTitle(QStringLiteral("Tevora マニュアル"));
    writer.setCreator(QStringLiteral("Tevora"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("IPAGothic"), 10));
    document.setHtml(QString::fromUtf8(kManualHtml));
    document.print(&writer);
  }
  if (!FixCreationDate(partial)) {
    *error = "cannot fix the date of " + partial.string();
    return false;
  }
  std::filesystem::rename(partial, pdfPath, ec);
  if (ec || !std::filesystem::is_regular_file(pdfPath) || std::filesystem::file_size(pdfPath, ec) == 0) {
    *error = "cannot write " + pdfPath.string();
    return false;
  }
  return true;
}

}  // namespace mkdata
