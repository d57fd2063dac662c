-- The store's full catalog: twelve icons and twelve hats. Each picture is ITEM_ID.png, drawn by
-- the item-art tool and put into the content folder by the server itself (CatalogPictures.h).
-- A win pays 40 coins, so the cheapest items take two matches and the dearest a dozen.

-- The first eight items keep their ids and names and get their pictures.
UPDATE catalog_items SET image_key = item_id || '.png'
    WHERE image_key = '' AND item_id IN ('icon_smile', 'icon_wink', 'icon_grumpy', 'icon_cool',
                                         'hat_cap', 'hat_party', 'hat_top', 'hat_crown');

INSERT INTO catalog_items (item_id, item_class, display_name, description, price, image_key, custom_data) VALUES
    ('icon_sleepy', 'Icons', 'Sleepy', 'Dreams of a board full of green', 70, 'icon_sleepy.png',
     '{"eng":"Sleepy","rus":"Соня","deu":"Schläfrig","dut":"Slaperig","chn":"瞌睡","esp":"Dormilón","fra":"Endormi","ita":"Dormiglione","jpn":"ねむねむ"}'),
    ('icon_surprised', 'Icons', 'Surprised', 'Did not see that jump coming', 90, 'icon_surprised.png',
     '{"eng":"Surprised","rus":"Удивление","deu":"Überrascht","dut":"Verrast","chn":"惊讶","esp":"Sorpresa","fra":"Surpris","ita":"Sorpreso","jpn":"びっくり"}'),
    ('icon_love', 'Icons', 'In love', 'Hearts for every captured cell', 110, 'icon_love.png',
     '{"eng":"In love","rus":"Влюблённый","deu":"Verliebt","dut":"Verliefd","chn":"恋爱","esp":"Enamorado","fra":"Amoureux","ita":"Innamorato","jpn":"ラブラブ"}'),
    ('icon_nerd', 'Icons', 'Nerd', 'Counts every move three turns ahead', 130, 'icon_nerd.png',
     '{"eng":"Nerd","rus":"Ботаник","deu":"Streber","dut":"Nerd","chn":"书呆子","esp":"Empollón","fra":"Intello","ita":"Secchione","jpn":"ガリ勉"}'),
    ('icon_tongue', 'Icons', 'Cheeky', 'Sticks its tongue out at the other side', 150, 'icon_tongue.png',
     '{"eng":"Cheeky","rus":"Дразнилка","deu":"Frech","dut":"Brutaal","chn":"调皮","esp":"Descarado","fra":"Coquin","ita":"Sfacciato","jpn":"あっかんべー"}'),
    ('icon_cyclops', 'Icons', 'Cyclops', 'One eye, all of it on the board', 170, 'icon_cyclops.png',
     '{"eng":"Cyclops","rus":"Циклоп","deu":"Zyklop","dut":"Cycloop","chn":"独眼巨人","esp":"Cíclope","fra":"Cyclope","ita":"Ciclope","jpn":"サイクロプス"}'),
    ('icon_star', 'Icons', 'Star', 'Stars in its eyes after a perfect match', 240, 'icon_star.png',
     '{"eng":"Star","rus":"Звезда","deu":"Star","dut":"Ster","chn":"明星","esp":"Estrella","fra":"Star","ita":"Stella","jpn":"スター"}'),
    ('icon_twins', 'Icons', 'Twins', 'Blue and Red, friends off the board', 300, 'icon_twins.png',
     '{"eng":"Twins","rus":"Близнецы","deu":"Zwillinge","dut":"Tweeling","chn":"双胞胎","esp":"Gemelos","fra":"Jumeaux","ita":"Gemelli","jpn":"ふたご"}'),
    ('hat_flowers', 'Hats', 'Flower wreath', 'Picked from the edge of the dish', 60, 'hat_flowers.png',
     '{"eng":"Flower wreath","rus":"Венок","deu":"Blumenkranz","dut":"Bloemenkrans","chn":"花环","esp":"Corona de flores","fra":"Couronne de fleurs","ita":"Ghirlanda","jpn":"花かんむり","pos":"0,0.3"}'),
    ('hat_beanie', 'Hats', 'Propeller beanie', 'For bacteria that think fast', 80, 'hat_beanie.png',
     '{"eng":"Propeller beanie","rus":"Шапка с пропеллером","deu":"Propellermütze","dut":"Propellermuts","chn":"螺旋桨帽","esp":"Gorro de hélice","fra":"Bonnet à hélice","ita":"Berretto a elica","jpn":"プロペラ帽","pos":"0,0.38"}'),
    ('hat_santa', 'Hats', 'Santa hat', 'Gives a cell away every winter', 100, 'hat_santa.png',
     '{"eng":"Santa hat","rus":"Шапка Деда Мороза","deu":"Weihnachtsmütze","dut":"Kerstmuts","chn":"圣诞帽","esp":"Gorro de Papá Noel","fra":"Bonnet de Noël","ita":"Cappello di Babbo Natale","jpn":"サンタ帽","pos":"0,0.42"}'),
    ('hat_cowboy', 'Hats', 'Cowboy hat', 'The fastest jump in the west', 120, 'hat_cowboy.png',
     '{"eng":"Cowboy hat","rus":"Ковбойская шляпа","deu":"Cowboyhut","dut":"Cowboyhoed","chn":"牛仔帽","esp":"Sombrero vaquero","fra":"Chapeau de cowboy","ita":"Cappello da cowboy","jpn":"カウボーイハット","pos":"0,0.38"}'),
    ('hat_chef', 'Hats', 'Chef hat', 'Cooks up a trap in three moves', 140, 'hat_chef.png',
     '{"eng":"Chef hat","rus":"Колпак повара","deu":"Kochmütze","dut":"Koksmuts","chn":"厨师帽","esp":"Gorro de chef","fra":"Toque","ita":"Cappello da chef","jpn":"コック帽","pos":"0,0.48"}'),
    ('hat_pirate', 'Hats', 'Pirate hat', 'Takes over every cell it lands beside', 180, 'hat_pirate.png',
     '{"eng":"Pirate hat","rus":"Пиратская шляпа","deu":"Piratenhut","dut":"Piratenhoed","chn":"海盗帽","esp":"Sombrero pirata","fra":"Chapeau de pirate","ita":"Cappello da pirata","jpn":"海賊帽","pos":"0,0.4"}'),
    ('hat_viking', 'Hats', 'Viking helmet', 'Sails in, jumps, conquers', 210, 'hat_viking.png',
     '{"eng":"Viking helmet","rus":"Шлем викинга","deu":"Wikingerhelm","dut":"Vikinghelm","chn":"维京头盔","esp":"Casco vikingo","fra":"Casque viking","ita":"Elmo vichingo","jpn":"バイキングの兜","pos":"0,0.33"}'),
    ('hat_wizard', 'Hats', 'Wizard hat', 'Sees the whole game tree at once', 280, 'hat_wizard.png',
     '{"eng":"Wizard hat","rus":"Шляпа волшебника","deu":"Zauberhut","dut":"Tovenaarshoed","chn":"巫师帽","esp":"Sombrero de mago","fra":"Chapeau de sorcier","ita":"Cappello da mago","jpn":"魔法使いの帽子","pos":"0,0.5"}')
ON CONFLICT (item_id) DO NOTHING;
